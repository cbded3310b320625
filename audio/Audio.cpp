#include "audio/Audio.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <AL/al.h>

#include "audio/AudioDevice.h"
#include "audio/MusicNames.h"
#include "audio/SoundBank.h"
#include "audio/SourcePool.h"

namespace {

// Positional sounds keep their full loudness up to the camera's usual distance from the
// rabbit, so the rabbit's own sounds are not damped, and fade as 1/distance beyond.
constexpr float kReferenceDistance = 10.0f;
constexpr float kRolloff = 1.0f;
constexpr float kMaxDistance = 150.0f;
// The music under the game: its loudest at full music volume, and the share of that it keeps
// while dimmed (a paused game: it dims rather than stops, so the pause menu does not fall silent).
constexpr float kMusicGain = 0.45f;
constexpr float kDimmedMusicShare = 0.35f;

struct AudioState {
    AudioDevice device;
    SoundBank bank;
    SourcePool pool;
    float volume = 1.0f;      // the sound effects'
    float musicVolume = 1.0f;
    bool muted = false;
    bool paused = false;
    std::array<ALuint, kSoundCount> loops{}; // the source holding each playing loop
    std::array<float, kSoundCount> loopGains{}; // each loop's own gain, before the volume
    ALuint music = 0;                        // a source of its own, outside the pool
    int musicPlaying = -1;                   // the Music it plays; -1 for none
    bool musicDimmed = false;
};

AudioState audio;

constexpr std::array<const char*, kSoundCount> kFileNames{
    "step.wav", "jump.wav", "land.wav", "throw.wav", "hit.wav",
    "hat.wav",  "win.wav",  "gameover.wav", "restart.wav", "menu-move.wav", "menu-choose.wav", "wind.wav",
    "carrot.wav", "checkpoint.wav",
};

constexpr std::array<const char*, kMusicCount> kMusicFileNames{"music-menu.wav", "music-day.wav", "music-night.wav"};

// The listener carries the mute; each source its share of the effects' or the music's volume.
void applyVolume()
{
    alListenerf(AL_GAIN, audio.muted ? 0.0f : 1.0f);
    for (int i = 0; i < kSoundCount; ++i) {
        if (audio.loops[i] != 0)
            alSourcef(audio.loops[i], AL_GAIN, audio.loopGains[i] * audio.volume);
    }
    if (audio.music != 0)
        alSourcef(audio.music, AL_GAIN, kMusicGain * audio.musicVolume * (audio.musicDimmed ? kDimmedMusicShare : 1.0f));
}

// How a sound takes its source: a one-shot of the game, a loop, or a sound of the interface.
enum class Use { Once, Loop, Interface };

// A source set up to play sound once (or looping), not yet started; 0 when there is none.
ALuint prepare(Sound sound, float gain, Use use)
{
    const bool loop = use == Use::Loop;
    if (audio.paused && use == Use::Once)
        return 0;
    const ALuint buffer = audio.bank.buffer(sound);
    if (!audio.device.isOpen() || buffer == 0)
        return 0;
    const ALuint source = use == Use::Interface ? audio.pool.takeIdle() : audio.pool.take(loop);
    if (source == 0)
        return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f) * audio.volume);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return source;
}

void placeOnListener(ALuint source)
{
    // Position zero relative to the listener, with no rolloff, keeps the sound equally loud
    // wherever the listener goes.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

void playOnListener(Sound sound, float gain, Use use)
{
    const ALuint source = prepare(sound, gain, use);
    if (source == 0)
        return;
    placeOnListener(source);
    alSourcePlay(source);
}

} // namespace

const char* soundFileName(Sound sound)
{
    return kFileNames[static_cast<int>(sound)];
}

const char* musicFileName(Music music)
{
    return kMusicFileNames[static_cast<int>(music)];
}

Music musicNamed(const std::string& name)
{
    for (int i = 0; i < kMusicCount; ++i) {
        if (kMusicNames[static_cast<std::size_t>(i)] == name)
            return static_cast<Music>(i);
    }
    return Music::Day;
}

void startAudio(float volume, bool muted, const std::string& directory, float musicVolume,
                const std::string& musicDirectory)
{
    stopAudio();
    audio.volume = volume;
    audio.musicVolume = musicVolume;
    audio.muted = muted;
    if (!audio.device.open()) {
        std::printf("No sound device: sound off\n");
        std::fflush(stdout);
        return;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    audio.bank.load(directory, musicDirectory);
    audio.pool.create();
    alGenSources(1, &audio.music);
    if (alGetError() != AL_NO_ERROR)
        audio.music = 0;
    applyVolume();
}

void stopAudio()
{
    if (audio.music != 0) {
        alSourceStop(audio.music);
        alDeleteSources(1, &audio.music);
    }
    audio.music = 0;
    audio.musicPlaying = -1;
    audio.musicDimmed = false;
    audio.loops.fill(0);
    audio.paused = false;
    audio.pool.release();
    audio.bank.release();
    audio.device.close();
}

bool audioOn()
{
    return audio.device.isOpen();
}

void setAudioMuted(bool muted)
{
    // Stored even without a device, although only an open one has its gain changed.
    audio.muted = muted;
    if (audio.device.isOpen())
        applyVolume();
}

void setAudioVolume(float volume)
{
    audio.volume = volume;
    if (audio.device.isOpen())
        applyVolume();
}

void setMusicVolume(float volume)
{
    audio.musicVolume = volume;
    if (audio.device.isOpen())
        applyVolume();
}

void pauseAudio(bool paused)
{
    if (paused == audio.paused)
        return;
    audio.paused = paused;
    if (!audio.device.isOpen())
        return;
    if (paused)
        audio.pool.pause();
    else
        audio.pool.resume();
}

void dimMusic(bool dimmed)
{
    if (dimmed == audio.musicDimmed)
        return;
    audio.musicDimmed = dimmed;
    if (audio.device.isOpen())
        applyVolume();
}

void playMusic(Music music)
{
    const int chosen = static_cast<int>(music);
    if (audio.music == 0 || audio.musicPlaying == chosen)
        return;
    alSourceStop(audio.music);
    alSourcei(audio.music, AL_BUFFER, static_cast<ALint>(audio.bank.buffer(music)));
    alSourcei(audio.music, AL_LOOPING, AL_TRUE);
    placeOnListener(audio.music);
    audio.musicPlaying = chosen;
    applyVolume();
    if (audio.bank.buffer(music) != 0)
        alSourcePlay(audio.music);
}

void stopMusic()
{
    if (audio.music == 0)
        return;
    alSourceStop(audio.music);
    alSourcei(audio.music, AL_BUFFER, 0);
    audio.musicPlaying = -1;
}

void moveListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up)
{
    if (!audio.device.isOpen())
        return;
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void playSoundAt(Sound sound, const glm::vec3& position, float gain)
{
    const ALuint source = prepare(sound, gain, Use::Once);
    if (source == 0)
        return;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, position.x, position.y, position.z);
    alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, kRolloff);
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
    alSourcePlay(source);
}

void playSound(Sound sound, float gain)
{
    playOnListener(sound, gain, Use::Once);
}

void playInterfaceSound(Sound sound, float gain)
{
    playOnListener(sound, gain, Use::Interface);
}

void startLoop(Sound sound, float gain)
{
    ALuint& loop = audio.loops[static_cast<int>(sound)];
    if (loop != 0)
        return;
    loop = prepare(sound, gain, Use::Loop);
    if (loop == 0)
        return;
    audio.loopGains[static_cast<int>(sound)] = std::clamp(gain, 0.0f, 1.0f);
    placeOnListener(loop);
    if (audio.paused)
        audio.pool.holdForResume(loop);
    else
        alSourcePlay(loop);
}

void stopLoop(Sound sound)
{
    ALuint& loop = audio.loops[static_cast<int>(sound)];
    if (loop == 0)
        return;
    audio.pool.giveBack(loop);
    // Emptied so that startLoop can start this sound again and a second stop does nothing.
    loop = 0;
}

double audioClockSeconds()
{
    return audio.device.isOpen() ? audio.device.clockSeconds() : -1.0;
}
