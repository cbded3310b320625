// Decoding sound files through libsndfile: the shipped sounds, and files that must be refused
// with a reason instead of being played or read past their end.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "../app/TempWorkDir.h"
#include "audio/Audio.h"
#include "audio/SoundBank.h"

namespace {

// Full scale maps to 1.0. Each sample widens to int before abs, since 32768, the magnitude of the
// lowest sample, does not fit a short. A peak of 8000 gives 8000 / 32768 = 0.244; an empty vector
// gives 0.
double peakOf(const std::vector<short>& samples)
{
    int peak = 0;
    for (short s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / 32768.0;
}

// A 16-bit WAV of frames frames, each channel a quiet sine.
void writeWav(const std::string& path, int channels, int rate, int frames)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(static_cast<size_t>(frames) * channels);
    // Samples are interleaved, and the integer division gives every channel of a frame the same
    // value: with 2 channels, samples 6 and 7 both belong to frame 3 and hold 8000 * sin(0.3).
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(8000.0 * std::sin(static_cast<double>(i / channels) * 0.1));
    // The count is in frames, not samples, so the vector has to hold frames * channels values.
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Every shipped sound decodes as mono (OpenAL places only mono sounds in space), is short,
// audible and not clipped.
TEST(SoundFiles, ShippedSoundsAreShortAudibleMono)
{
    for (int i = 0; i < kSoundCount; ++i) {
        const std::string path = std::string(kSoundDirectory) + soundFileName(static_cast<Sound>(i));
        DecodedSound sound;
        ASSERT_EQ(decodeSoundFile(path, sound), "") << path;
        EXPECT_EQ(sound.channels, 1) << path;
        // The sample count equals the frame count only for mono; a stereo file would come out
        // twice as long here.
        const double seconds = static_cast<double>(sound.samples.size()) / sound.sampleRate;
        EXPECT_GT(seconds, 0.05) << path;
        EXPECT_LE(seconds, 6.0) << path;
        EXPECT_GT(peakOf(sound.samples), 0.3) << path;
        EXPECT_LT(peakOf(sound.samples), 0.99) << path;
    }
}

// The wind loops: its last sample leads into its first as smoothly as neighbours inside it do.
TEST(SoundFiles, WindLoopHasNoSeam)
{
    DecodedSound wind;
    ASSERT_EQ(decodeSoundFile(std::string(kSoundDirectory) + soundFileName(Sound::Wind), wind), "");
    const std::vector<short>& s = wind.samples;
    // The steepest step between neighbours sets the scale: if it is 400, the jump from the last
    // sample back to the first must stay under 200. A silent file fails too, as 0 < 0 is false.
    double largestStep = 0.0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(static_cast<double>(s[i]) - s[i - 1]));
    const double seam = std::fabs(static_cast<double>(s.front()) - s.back());
    EXPECT_LT(seam, 0.5 * largestStep);
}

TEST(SoundFiles, ShippedSetIsSmall)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSoundDirectory))
        bytes += entry.file_size();
    EXPECT_LT(bytes, 600u * 1024u);
}

// The music loops: mono, a loop of some length, small on disk, and seamless: where the end leads
// into the start the signal moves as it does around it, and the end is not the silence an ADPCM
// block padded past the loop's samples would add (a gap at every turn).
TEST(SoundFiles, MusicLoopsAreSmallAndSeamless)
{
    std::uintmax_t bytes = 0;
    for (int i = 0; i < kMusicCount; ++i) {
        const std::string path = std::string(kMusicDirectory) + musicFileName(static_cast<Music>(i));
        bytes += std::filesystem::file_size(path);
        DecodedSound music;
        ASSERT_EQ(decodeSoundFile(path, music, kMaxMusicSeconds), "") << path;
        EXPECT_EQ(music.channels, 1) << path;
        const std::vector<short>& s = music.samples;
        const double seconds = static_cast<double>(s.size()) / music.sampleRate;
        EXPECT_GT(seconds, 10.0) << path;
        EXPECT_GT(peakOf(s), 0.3) << path;
        EXPECT_LT(peakOf(s), 0.99) << path;

        const std::size_t around = static_cast<std::size_t>(music.sampleRate / 50); // 20 ms
        ASSERT_GT(s.size(), 2 * around);
        double steps = 0.0;
        double ending = 0.0;
        for (std::size_t i = s.size() - around; i < s.size(); ++i) {
            steps += std::fabs(static_cast<double>(s[i]) - s[i - 1]);
            ending += std::fabs(static_cast<double>(s[i]));
        }
        for (std::size_t i = 1; i < around; ++i)
            steps += std::fabs(static_cast<double>(s[i]) - s[i - 1]);
        const double typicalStep = steps / (2.0 * static_cast<double>(around) - 1.0);
        const double seam = std::fabs(static_cast<double>(s.front()) - s.back());
        EXPECT_LT(seam, 4.0 * typicalStep + 64.0) << path;
        EXPECT_GT(ending / static_cast<double>(around), 100.0) << path << ": its last 20 ms are silent";
    }
    EXPECT_LT(bytes, 1024u * 1024u) << "the music, all loops";
}

// A plain function pointer takes only lambdas without captures, so make gets all it needs through
// path. The name becomes the end of the test's name, so it must be unique and made of letters and
// digits.
struct BadFile {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason; // part of the reason given
};

class SoundFileRefused : public ::testing::TestWithParam<BadFile> {};

TEST_P(SoundFileRefused, WithAReasonAndNoSamples)
{
    TempWorkDir dir;
    const std::string path = (dir.path / "sound.wav").string();
    GetParam().make(path);
    DecodedSound sound;
    // Ten samples are put in beforehand, so the check for emptiness proves that a refusal clears
    // what the caller passed in.
    sound.samples.assign(10, 1);
    const std::string reason = decodeSoundFile(path, sound);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    EXPECT_TRUE(sound.samples.empty());
}

// "Missing" writes nothing, so the path does not exist. "TooLong" is one second over
// kMaxSoundSeconds, at a low rate to keep the file small.
INSTANTIATE_TEST_SUITE_P(
    Damaged, SoundFileRefused,
    ::testing::Values(
        BadFile{"Missing", [](const std::string&) {}, "No such file"},
        BadFile{"Empty", [](const std::string& p) { std::ofstream(p, std::ios::binary); }, "not recognised"},
        BadFile{"Text", [](const std::string& p) { std::ofstream(p) << "RIFF but not really a sound file"; },
                "not recognised"},
        BadFile{"CutInHalf",
                [](const std::string& p) {
                    writeWav(p, 1, 22050, 22050);
                    // The whole file is in memory before the ofstream reopens the same path and
                    // truncates it. The header survives the cut and still announces 22050 frames,
                    // while about half of their 44100 bytes are gone.
                    const std::string bytes = readBytes(p);
                    std::ofstream(p, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
                },
                "cut short"},
        BadFile{"ThreeChannels", [](const std::string& p) { writeWav(p, 3, 22050, 100); }, "3 channels"},
        BadFile{"TooLong",
                [](const std::string& p) { writeWav(p, 1, 8000, static_cast<int>(8000 * (kMaxSoundSeconds + 1))); },
                "longer than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundFiles, StereoAndOtherRatesAreAccepted)
{
    TempWorkDir dir;
    writeWav("stereo.wav", 2, 48000, 480);
    DecodedSound sound;
    ASSERT_EQ(decodeSoundFile("stereo.wav", sound), "");
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 48000);
    // 480 frames of 2 channels stay 960 interleaved samples: nothing is mixed down or resampled.
    EXPECT_EQ(sound.samples.size(), 960u);
}
