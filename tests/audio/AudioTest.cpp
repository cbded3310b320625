// The sound stack on a real OpenAL Soft device (its wave writer, since there is no card): the
// sound bank's handling of bad files, the source pool, and a machine without a device.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "../app/TempWorkDir.h"
#include "../support/CaptureStdout.h"
#include "WaveDevice.h"
#include "audio/Audio.h"
#include "audio/AudioDevice.h"
#include "audio/SoundBank.h"
#include "audio/SourcePool.h"

namespace {

// A buffer of seconds of a quiet tone, long enough to keep a source playing through a test.
ALuint makeToneBuffer(double seconds)
{
    const int rate = 22050;
    std::vector<short> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(3000.0 * std::sin(static_cast<double>(i) * 0.05));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(short)), rate);
    return buffer;
}

ALuint takeAndPlay(SourcePool& pool, ALuint buffer, bool hold)
{
    const ALuint source = pool.take(hold);
    if (source != 0) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcePlay(source);
    }
    return source;
}

} // namespace

TEST(SoundBank, DamagedFileIsNamedOnceAndStaysSilentTheOthersLoad)
{
    const WaveDevice wave;
    AudioDevice device;
    ASSERT_TRUE(device.open());
    TempWorkDir dir;
    std::filesystem::copy(std::filesystem::path(PROJECT_SOURCE_DIR) / kSoundDirectory, "sounds");
    std::filesystem::copy(std::filesystem::path(PROJECT_SOURCE_DIR) / kMusicDirectory, "music");
    std::ofstream("sounds/jump.wav", std::ios::binary | std::ios::trunc) << "not a sound";
    std::filesystem::remove("sounds/wind.wav");
    std::filesystem::remove("music/music-night.wav");

    SoundBank bank;
    CaptureStdout capture;
    bank.load("sounds/", "music/");
    const std::string output = capture.text();

    EXPECT_EQ(output, "Cannot load sound sounds/jump.wav: Format not recognised.\n"
                      "Cannot load sound sounds/wind.wav: System error : No such file or directory.\n"
                      "Cannot load sound music/music-night.wav: System error : No such file or directory.\n");
    EXPECT_EQ(bank.buffer(Sound::Jump), 0u);
    EXPECT_EQ(bank.buffer(Sound::Wind), 0u);
    EXPECT_NE(bank.buffer(Sound::Land), 0u);
    EXPECT_NE(bank.buffer(Sound::Step), 0u);
    EXPECT_EQ(bank.buffer(Music::Night), 0u);
    EXPECT_NE(bank.buffer(Music::Menu), 0u) << "a loop in IMA ADPCM loads as the PCM sounds do";
    EXPECT_NE(bank.buffer(Music::Day), 0u);
    bank.release();
    device.close();
}

TEST(SourcePool, ANewSoundTakesTheOldestOneShotNeverALoop)
{
    const WaveDevice wave;
    AudioDevice device;
    ASSERT_TRUE(device.open());
    const ALuint tone = makeToneBuffer(5.0);
    SourcePool pool;
    pool.create();
    ASSERT_EQ(pool.size(), kSourcePoolSize);

    // Slot 0 holds a loop; the others play one-shots, started in order.
    std::vector<ALuint> started;
    for (int i = 0; i < kSourcePoolSize; ++i)
        started.push_back(takeAndPlay(pool, tone, i == 0));
    EXPECT_NE(started[0], 0u);

    EXPECT_EQ(takeAndPlay(pool, tone, false), started[1]); // the oldest one-shot
    EXPECT_EQ(takeAndPlay(pool, tone, false), started[2]);
    ALint state = 0;
    alGetSourcei(started[0], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING); // the loop played on

    // A source that has finished is taken before any playing one.
    alSourceStop(started[7]);
    EXPECT_EQ(pool.take(false), started[7]);

    // Once every source holds a loop there is none to take; one given back is free again.
    for (int i = 1; i < kSourcePoolSize; ++i)
        pool.take(true);
    EXPECT_EQ(pool.take(false), 0u);
    pool.giveBack(started[5]);
    EXPECT_EQ(pool.take(false), started[5]);

    pool.release();
    alDeleteBuffers(1, &tone);
    device.close();
}

// The menus' sounds play over a paused game: they take only a source no sound has, so a sound
// held by the pause is never cut short; resuming plays the held ones on beside the menu's.
TEST(SourcePoolWhilePaused, AMenuSoundTakesAnIdleSourceNeverAHeldOne)
{
    const WaveDevice wave;
    AudioDevice device;
    ASSERT_TRUE(device.open());
    const ALuint tone = makeToneBuffer(5.0);
    SourcePool pool;
    pool.create();
    std::vector<ALuint> started;
    for (int i = 0; i < kSourcePoolSize; ++i)
        started.push_back(takeAndPlay(pool, tone, false));
    pool.pause();
    EXPECT_EQ(pool.takeIdle(), 0u) << "every source holds a paused sound";

    alSourceStop(started[3]);
    const ALuint menuSound = pool.takeIdle();
    EXPECT_EQ(menuSound, started[3]);
    alSourcei(menuSound, AL_BUFFER, static_cast<ALint>(tone));
    alSourcePlay(menuSound);
    EXPECT_EQ(pool.takeIdle(), 0u) << "the menu sound's source is busy too";

    pool.resume();
    for (const ALuint source : started) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING) << source;
    }

    pool.release();
    alDeleteBuffers(1, &tone);
    device.close();
}

// Without a device the game says so in one line; every call is then harmless.
TEST(Audio, NoDeviceSaysSoOnceAndEveryCallDoesNothing)
{
    const WaveDevice noCard("[general]\ndrivers=alsa\n[alsa]\ndevice=kesto-no-such-device\n");
    CaptureStdout capture;
    startAudio(0.8f, false);
    EXPECT_EQ(capture.text(), "No sound device: sound off\n");
    EXPECT_FALSE(audioOn());
    EXPECT_EQ(audioClockSeconds(), -1.0);
    moveListener(glm::vec3(1.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    playSoundAt(Sound::Throw, glm::vec3(5.0f));
    playSound(Sound::Win);
    startLoop(Sound::Wind, 0.5f);
    stopLoop(Sound::Wind);
    setAudioMuted(true);
    stopAudio();
}
