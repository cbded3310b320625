#include "audio/Audio.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <AL/al.h>

#include "audio/AudioDevice.h"
#include "audio/SoundBank.h"
#include "audio/SourcePool.h"

namespace {

// Positional sounds keep their full loudness up to the camera's usual distance from the
// rabbit, so the rabbit's own sounds are not damped, and fade as 1/distance beyond.
constexpr float kReferenceDistance = 10.0f;
constexpr float kRolloff = 1.0f;
constexpr float kMaxDistance = 150.0f;

struct AudioState {
    AudioDevice device;
    SoundBank bank;
    SourcePool pool;
    float volume = 1.0f;
    bool muted = false;
    bool paused = false;
    std::array<ALuint, kSoundCount> loops{}; // the source holding each playing loop
};

AudioState audio;

constexpr std::array<const char*, kSoundCount> kFileNames{
    "step.wav", "jump.wav", "land.wav", "throw.wav", "hit.wav",
    "hat.wav",  "win.wav",  "gameover.wav", "restart.wav", "menu-move.wav", "menu-choose.wav", "wind.wav",
    "carrot.wav", "checkpoint.wav",
};

void applyVolume()
{
    alListenerf(AL_GAIN, audio.muted ? 0.0f : audio.volume);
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
    alSourcef(source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return source;
}

void placeOnListener(ALuint source)
{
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

void startAudio(float volume, bool muted, const std::string& directory)
{
    stopAudio();
    audio.volume = volume;
    audio.muted = muted;
    if (!audio.device.open()) {
        std::printf("No sound device: sound off\n");
        std::fflush(stdout);
        return;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    applyVolume();
    audio.bank.load(directory);
    audio.pool.create();
}

void stopAudio()
{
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
    loop = 0;
}

double audioClockSeconds()
{
    return audio.device.isOpen() ? audio.device.clockSeconds() : -1.0;
}
