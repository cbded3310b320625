// The frames-per-second counter and the two read-out texts.

#include <gtest/gtest.h>

#include "app/Frame.h"

namespace {

// Checks countFrame(), which gathers frame times until a second is full and then refreshes the
// shown values, and the functions that turn those values into text. The counters are globals that
// carry over between calls, so the fixture zeroes them before a test.
class HudCounters : public ::testing::Test {
protected:
    void SetUp() override
    {
        fpsAccumulatorMs = 0.0f;
        frameCounter = 0.0f;
        shownFps = 0.0f;
        shownFrameTimeMs = 0.0f;
    }
};

TEST_F(HudCounters, SixteenMillisecondFramesAlternateBetween63And62)
{
    std::vector<int> refreshFrames;
    std::vector<float> shown;
    // 63 frames make 1008 ms and leave 8 over; the next 62 add 992 and land on exactly 1000,
    // leaving nothing, so the pattern starts again.
    for (int frame = 1; frame <= 63 + 62 + 63 + 62; ++frame) {
        const float before = shownFps;
        countFrame(16.0f);
        if (frame < 63) {
            EXPECT_EQ(shownFps, 0.0f) << "nothing is shown during the first second";
        }
        // The frame counter is back at zero only on a refresh, which marks the frame.
        if (frameCounter == 0.0f) {
            refreshFrames.push_back(frame);
            shown.push_back(shownFps);
            EXPECT_FLOAT_EQ(shownFrameTimeMs, 16.0f);
        } else {
            EXPECT_EQ(shownFps, before);
        }
    }
    EXPECT_EQ(refreshFrames, (std::vector<int>{63, 125, 188, 250}));
    EXPECT_EQ(shown, (std::vector<float>{63, 62, 63, 62}));
    EXPECT_EQ(fpsText(shownFps), "fps:62");
}

TEST_F(HudCounters, ReadOutKeepsTheFrameThatCompletedTheSecond)
{
    countFrame(400.0f);
    countFrame(400.0f);
    EXPECT_EQ(shownFps, 0.0f);
    // 400 + 400 + 250 = 1050: three frames, with 50 ms carried on.
    countFrame(250.0f);
    EXPECT_EQ(shownFps, 3.0f);
    EXPECT_FLOAT_EQ(shownFrameTimeMs, 250.0f);
    EXPECT_FLOAT_EQ(fpsAccumulatorMs, 50.0f);
    // A single long frame refreshes once and keeps the excess.
    countFrame(2500.0f);
    // 50 + 2500 = 2550, and just one second is taken off.
    EXPECT_EQ(shownFps, 1.0f);
    EXPECT_FLOAT_EQ(fpsAccumulatorMs, 1550.0f);
}

TEST(HudTexts, FrameTimeHasAtLeastThreeDigits)
{
    struct Case {
        float ms;
        const char* text;
    };
    // Rounding comes before padding: 99.6 becomes 100, 9.4 becomes 009.
    const Case cases[] = {
        {7.2f, "ft:007ms"},   {9.6f, "ft:010ms"}, {120.4f, "ft:120ms"}, {1234.0f, "ft:1234ms"},
        {16.0f, "ft:016ms"},  {0.0f, "ft:000ms"}, {9.4f, "ft:009ms"},   {99.4f, "ft:099ms"},
        {99.6f, "ft:100ms"},  {999.4f, "ft:999ms"}, {16.666666f, "ft:017ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameTimeText(c.ms), c.text) << c.ms;
}

TEST(HudTexts, FpsIsTruncatedToWholeFrames)
{
    EXPECT_EQ(fpsText(0.0f), "fps:0");
    EXPECT_EQ(fpsText(63.0f), "fps:63");
    EXPECT_EQ(fpsText(1234.0f), "fps:1234");
    EXPECT_EQ(fpsText(59.9f), "fps:59");
}

} // namespace
