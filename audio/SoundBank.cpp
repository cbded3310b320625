/*
 * Turns sound files into OpenAL buffers, one per sound or music loop. Loading decodes a file to
 * 16-bit samples in memory, uploads them, and stores the buffer's name under the enum value; a
 * file that is refused leaves 0 there. Errors travel up as text, where an empty string means
 * success. A context must be current for loading and for releasing.
 */
#include "audio/SoundBank.h"

#include <cstdio>
#include <cstring>

#include <sndfile.h>

namespace {

// libsndfile reads a file whose header promises more data than the file holds without an
// error, shortened to what is there; its log then notes the length the header "should be".
bool cutShort(SNDFILE* file)
{
    char log[2048] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    return std::strstr(log, "should be") != nullptr;
}

std::string checkFormat(const SF_INFO& info, double maxSeconds)
{
    if (info.channels < 1 || info.channels > 2)
        return std::to_string(info.channels) + " channels";
    if (info.samplerate < 8000 || info.samplerate > 192000)
        return "sample rate " + std::to_string(info.samplerate);
    if (info.frames <= 0)
        return "no samples";
    // Checked before any memory is sized from the header's frame count. At 44100 Hz and 30 s the
    // limit is 1323000 frames; one more is refused.
    if (static_cast<double>(info.frames) > maxSeconds * info.samplerate)
        return "longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
    return "";
}

std::string decodeOpenFile(SNDFILE* file, const SF_INFO& info, DecodedSound& sound, double maxSeconds)
{
    std::string reason = checkFormat(info, maxSeconds);
    if (!reason.empty())
        return reason;
    if (cutShort(file))
        return "cut short";
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    // A frame holds one sample per channel: 22050 stereo frames need 44100 shorts.
    sound.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Counts in frames, not samples, so the result compares directly with info.frames.
    const sf_count_t read = sf_readf_short(file, sound.samples.data(), info.frames);
    if (read != info.frames)
        return "cut short";
    return "";
}

// One file into a new buffer of its own; 0 (after a line naming the file) when it cannot be used.
ALuint loadBuffer(const std::string& path, double maxSeconds)
{
    DecodedSound decoded;
    const std::string reason = decodeSoundFile(path, decoded, maxSeconds);
    if (!reason.empty()) {
        std::printf("Cannot load sound %s: %s\n", path.c_str(), reason.c_str());
        std::fflush(stdout);
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // The size is in bytes. OpenAL copies the samples, so decoded may go when this returns.
    alBufferData(buffer, format, decoded.samples.data(), static_cast<ALsizei>(decoded.samples.size() * sizeof(short)),
                 decoded.sampleRate);
    return buffer;
}

} // namespace

std::string decodeSoundFile(const std::string& path, DecodedSound& sound, double maxSeconds)
{
    sound = DecodedSound{};
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // Without a handle to ask, libsndfile reports why the last open failed.
    if (!file)
        return sf_strerror(nullptr);
    std::string reason = decodeOpenFile(file, info, sound, maxSeconds);
    sf_close(file);
    // A read that came up short has already filled in samples; the caller gets an empty sound
    // instead.
    if (!reason.empty())
        sound = DecodedSound{};
    return reason;
}

SoundBank::~SoundBank()
{
    release();
}

void SoundBank::load(const std::string& directory, const std::string& musicDirectory)
{
    // A second load would otherwise lose the names of the first one's buffers.
    release();
    for (int i = 0; i < kSoundCount; ++i)
        buffers[i] = loadBuffer(directory + soundFileName(static_cast<Sound>(i)), kMaxSoundSeconds);
    for (int i = 0; i < kMusicCount; ++i)
        musicBuffers[i] = loadBuffer(musicDirectory + musicFileName(static_cast<Music>(i)), kMaxMusicSeconds);
}

// Zeroing each name makes a repeated call harmless, as when the destructor follows. OpenAL refuses
// to delete a buffer still attached to a source, so sources must let go first.
void SoundBank::release()
{
    for (ALuint& buffer : buffers) {
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    for (ALuint& buffer : musicBuffers) {
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}
