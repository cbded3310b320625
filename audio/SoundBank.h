#pragma once
// The decoded sounds, one OpenAL buffer each. Needs a current context.

#include <array>
#include <string>
#include <vector>

#include <AL/al.h>

#include "audio/Audio.h"

// 16-bit samples of one file, channels interleaved.
struct DecodedSound {
    std::vector<short> samples;
    int channels = 0;
    int sampleRate = 0;
};

// Longest sound accepted: a damaged header must not make us allocate gigabytes.
inline constexpr double kMaxSoundSeconds = 30.0;
// Longest music loop accepted (a minute of 16-bit mono at 22.05 kHz decodes to 2.6 MB).
inline constexpr double kMaxMusicSeconds = 60.0;

// Decodes a sound file through libsndfile. Returns an empty string on success, else why the
// file cannot be used (missing, not a sound, cut short, longer than maxSeconds, more than two
// channels).
std::string decodeSoundFile(const std::string& path, DecodedSound& sound, double maxSeconds = kMaxSoundSeconds);

class SoundBank {
public:
    SoundBank() = default;
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Loads every sound from directory and every music loop from musicDirectory. A file that
    // cannot be used prints one line naming it; its sound stays silent.
    void load(const std::string& directory, const std::string& musicDirectory = kMusicDirectory);
    void release();

    // The buffer of a sound or a loop; 0 for a silent one.
    ALuint buffer(Sound sound) const { return buffers[static_cast<int>(sound)]; }
    ALuint buffer(Music music) const { return musicBuffers[static_cast<int>(music)]; }

private:
    std::array<ALuint, kSoundCount> buffers{};
    std::array<ALuint, kMusicCount> musicBuffers{};
};
