// The glibc and libstdc++ pieces the browser build brings along must behave as the originals the
// native game uses, here compared against them.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "web/compat/FloatFromChars.h"
#include "web/compat/GlibcRandom.h"

// Both generators start from seed 1 and are drawn in lockstep, the port against random_r and
// against the process-wide random(). The first difference ends the test, since each new value is
// built from earlier ones and the later draws would only repeat the failure.
TEST(GlibcRandom, SameSequenceAsGlibcRandomSeededWithOne)
{
    // glibc's random() runs the same generator over a 128-byte state seeded with 1 until srandom.
    GlibcRandomState ours;
    char ourState[128];
    ASSERT_EQ(glibcInitstateR(1, ourState, sizeof ourState, &ours), 0);
    random_data theirs;
    char theirState[128];
    // initstate_r looks at the state pointer already in the structure and, when it is not null,
    // writes to the old state through it; left uninitialised, that would be a stray write.
    std::memset(&theirs, 0, sizeof theirs);
    ASSERT_EQ(initstate_r(1, theirState, sizeof theirState, &theirs), 0);
    // random() keeps one state for the whole process, so it is put back to its start in case
    // something drew from it earlier.
    srandom(1);
    // A draw rewrites one word of the 31-word table, so 100000 draws go round it more than 3000
    // times.
    for (int i = 0; i < 100000; ++i) {
        std::int32_t ourValue = 0;
        std::int32_t theirValue = 0;
        glibcRandomR(&ours, &ourValue);
        random_r(&theirs, &theirValue);
        ASSERT_EQ(ourValue, theirValue) << "at draw " << i;
        ASSERT_EQ(ourValue, static_cast<std::int32_t>(random())) << "at draw " << i;
    }
    // The state words as glibc leaves them too: the game's sequence restarts from them.
    EXPECT_EQ(std::memcmp(ourState, theirState, sizeof ourState), 0);
}

TEST(GlibcRandom, ReseedingStartsTheSequenceOver)
{
    GlibcRandomState data;
    char state[128];
    glibcInitstateR(7, state, sizeof state, &data);
    std::int32_t first = 0;
    glibcRandomR(&data, &first);
    glibcSrandomR(7, &data);
    std::int32_t again = 0;
    glibcRandomR(&data, &again);
    EXPECT_EQ(first, again);
    // glibc itself accepts 8 bytes and falls back to a simpler generator; the port is expected to
    // refuse them.
    EXPECT_EQ(glibcInitstateR(1, state, 8, &data), -1) << "a state too small for the 31-word table";
}

TEST(FloatFromChars, AgreesWithTheStandardLibrarysOnEveryCase)
{
    const char* cases[] = {"1.5", "-0.1", "0", "-0", "12abc", "1e", "1e5", "1E-3", ".5", "5.", ".", "-",
                           "", " 1", "+1", "0x1", "-0x10", "abc", "inf", "-INF", "infinity", "nan",
                           "3.4028235e38", "3.4028236e38", "1e39", "-1e39", "1e-50", "1.17549435e-38",
                           "0.1000000000000000055511151231257827", "16777217", "1e-45", "1e309", "1e-400",
                           "2.2250738585072011e-308", "1.7976931348623157e308"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const char* last = text + std::strlen(text);
        // from_chars leaves its output alone when it fails, so the -7 must survive in both for
        // cases such as "abc" or "1e39".
        float expected = -7.0f;
        float ours = -7.0f;
        const auto want = std::from_chars(text, last, expected);
        const auto got = floatFromChars(text, last, ours);
        EXPECT_EQ(got.ec, want.ec);
        // The end is compared as an offset, which shows how much was read: 2 for "12abc", 1 for
        // "0x1", 0 for "+1".
        EXPECT_EQ(got.ptr - text, want.ptr - text);
        // A NaN is unequal even to itself, so EXPECT_EQ would fail on two matching ones.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(ours));
        else
            EXPECT_EQ(ours, expected);

        // The double is checked on its own because the limits differ: "1e39" is out of range as a
        // float but an ordinary double.
        double expectedWide = -7.0;
        double oursWide = -7.0;
        const auto wantWide = std::from_chars(text, last, expectedWide);
        const auto gotWide = doubleFromChars(text, last, oursWide);
        EXPECT_EQ(gotWide.ec, wantWide.ec) << "as a double";
        EXPECT_EQ(gotWide.ptr - text, wantWide.ptr - text) << "as a double";
        if (std::isnan(expectedWide))
            EXPECT_TRUE(std::isnan(oursWide));
        else
            EXPECT_EQ(oursWide, expectedWide) << "as a double";
    }
}

TEST(FloatToCharsFixed, WritesWhatTheStandardLibraryWrites)
{
    const float cases[] = {0.0f, -0.0f, 1.5f, -0.25f, 0.1f, 10000.0f, 123.456f, 1e-7f, 3.3333333f,
                           16777216.0f, -4.75f, 0.001f, 2.5e-3f, 1e-45f, 99999.99f};
    for (const float value : cases) {
        SCOPED_TRACE(value);
        char want[128];
        char got[128];
        const auto expected = std::to_chars(want, want + sizeof want, value, std::chars_format::fixed);
        const auto ours = floatToCharsFixed(got, got + sizeof got, value);
        // The texts carry no terminating NUL, so they are built from the returned end, which marks
        // a finished text only after success.
        ASSERT_EQ(ours.ec, expected.ec);
        EXPECT_EQ(std::string(got, ours.ptr), std::string(want, expected.ptr));
    }
    // "123.5" needs five characters and the buffer has three.
    char small[3];
    EXPECT_EQ(floatToCharsFixed(small, small + sizeof small, 123.5f).ec, std::errc::value_too_large);
}
