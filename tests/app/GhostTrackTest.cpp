// A best run's ghost track: written at the end of the run's recording, read back only when it fits
// the level it is shown on and the time it claims.

#include <gtest/gtest.h>

#include "records/GhostTrack.h"

namespace {

// Poses on a straight line: pose i has x = 0.125 * i, z = -0.5 * i and yaw = 0.25 * i, so pose 30
// stands at x 3.75, z -15. Pose 1 is the first with x 0.125, the text the damage cases below
// search for.
GhostTrack sampleTrack(int poses)
{
    GhostTrack track;
    for (int i = 0; i < poses; ++i)
        track.add(GhostPose{glm::vec3(0.125f * i, 2.5f, -0.5f * i), 0.25f * i});
    return track;
}

// Ends in a newline so that the track's text appended to it starts on a line of its own.
const std::string kRecording = "# kesto recording: build abc\nclock 0.1\nrun 10\nstate\n# state frame=10\n";

} // namespace

TEST(GhostTrack, ReadsBackWhatItWroteAtTheEndOfARecording)
{
    const GhostTrack written = sampleTrack(31);
    const std::string file = kRecording + written.text("village", 0x1234abcdu);
    GhostTrack read;
    std::string why;
    // The 31 is the number of poses the caller expects; a failure stops here, before any pose is
    // read.
    ASSERT_TRUE(read.parse(file, "village", 0x1234abcdu, 31, why)) << why;
    ASSERT_EQ(read.size(), 31u);
    for (long step : {0L, 7L, 30L}) {
        EXPECT_FLOAT_EQ(read.at(step).feet.x, written.at(step).feet.x);
        EXPECT_FLOAT_EQ(read.at(step).feet.z, written.at(step).feet.z);
        EXPECT_FLOAT_EQ(read.at(step).yaw, written.at(step).yaw);
    }
    EXPECT_FLOAT_EQ(read.at(1000).feet.x, written.at(30).feet.x) << "the ghost waits at its end";
    // A step before the start gives x 0, that of pose 0.
    EXPECT_FLOAT_EQ(read.at(-3).feet.x, 0.0f);
}

TEST(GhostTrack, RefusesATrackThatDoesNotFit)
{
    const std::string good = kRecording + sampleTrack(31).text("village", 7u);
    std::string cutInALine = good.substr(0, good.size() / 2);
    std::string badNumber = good;
    // Nine characters replace nine, so the rest of the text keeps its place. If the pattern were
    // missing, replace would throw on npos instead of leaving an undamaged case.
    badNumber.replace(badNumber.find("# g 0.125"), 9, "# g nan  ");
    std::string farAway = good;
    farAway.replace(farAway.find("# g 0.125"), 9, "# g 9e+09");
    // Every pose line stays whole here; only the closing line is gone.
    std::string noEnd = good.substr(0, good.rfind("# ghost end"));

    const struct {
        const char* what;
        std::string text;
        const char* level;
        unsigned fingerprint;
        std::size_t poses;
        const char* why;
    } cases[] = {
        {"no track", kRecording, "village", 7u, 31, "no ghost"},
        {"another level", good, "lake", 7u, 31, "another version"},
        {"the level changed", good, "village", 8u, 31, "another version"},
        {"another time", good, "village", 7u, 32, "does not match its time"},
        {"cut in a line", cutInALine, "village", 7u, 31, "damaged"},
        {"not a number", badNumber, "village", 7u, 31, "damaged"},
        {"out of any level", farAway, "village", 7u, 31, "damaged"},
        {"no end line", noEnd, "village", 7u, 31, "damaged"},
    };
    // A refused text must leave the track empty too, even where good poses came before the damage.
    for (const auto& c : cases) {
        GhostTrack track;
        std::string why;
        EXPECT_FALSE(track.parse(c.text, c.level, c.fingerprint, c.poses, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(track.empty()) << c.what;
    }
}
