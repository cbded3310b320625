// The run clock counts fixed steps: its time depends on how much the world ran, never on how the
// frames that ran it were cut.

#include <gtest/gtest.h>

#include "app/FixedStep.h"
#include "records/RunClock.h"

namespace {

// Runs frames of the given lengths (ms) through the loop's step arithmetic into the clock.
long stepsFor(const std::vector<float>& frames)
{
    RunClock clock;
    clock.arm();
    clock.noticeMovement(true);
    float accumulator = 0.0f;
    for (float frame : frames) {
        for (int steps = takeFixedSteps(accumulator, frame); steps > 0; --steps)
            clock.countStep();
    }
    return clock.steps();
}

} // namespace

TEST(RunClock, StartsAtTheFirstMovementStopsAtTheWinAndEndsWithoutATimeWhenLost)
{
    RunClock clock;
    clock.arm();
    clock.countStep();
    EXPECT_EQ(clock.steps(), 0) << "armed: standing still costs nothing";
    EXPECT_FALSE(clock.noticeMovement(false));
    EXPECT_TRUE(clock.noticeMovement(true));
    EXPECT_FALSE(clock.noticeMovement(true)) << "started once";
    for (int i = 0; i < 90; ++i)
        clock.countStep();
    EXPECT_DOUBLE_EQ(clock.seconds(), 1.5);
    EXPECT_TRUE(clock.finish());
    clock.countStep();
    EXPECT_EQ(clock.steps(), 90) << "stopped at the win";
    EXPECT_FALSE(clock.finish()) << "one finish per run";

    clock.arm();
    EXPECT_EQ(clock.phase(), RunClock::Phase::Armed);
    EXPECT_EQ(clock.steps(), 0);
    clock.noticeMovement(true);
    clock.countStep();
    clock.end();
    EXPECT_EQ(clock.phase(), RunClock::Phase::Ended);
    EXPECT_FALSE(clock.finish()) << "a lost run has no time";
    EXPECT_FALSE(clock.noticeMovement(true)) << "only a restart arms it again";
}

TEST(RunClock, TheSameWorldTimeGivesTheSameTimeAtAnyFrameRate)
{
    const std::vector<float> at60(180, 16.666666f);
    const std::vector<float> at20(60, 50.0f);
    std::vector<float> uneven;
    for (int i = 0; i < 60; ++i) {
        uneven.push_back(7.0f);
        uneven.push_back(43.0f); // 50 ms in two uneven frames
    }
    EXPECT_EQ(stepsFor(at60), 180);
    EXPECT_EQ(stepsFor(at20), 180);
    EXPECT_EQ(stepsFor(uneven), 180);
}

TEST(RunClock, TextIsMinutesSecondsAndHundredthsNeverRoundedUp)
{
    const struct {
        long steps;
        const char* text;
    } cases[] = {
        {0, "0:00.00"},      {1, "0:00.01"},      {2, "0:00.03"},    {59, "0:00.98"},
        {60, "0:01.00"},     {3599, "0:59.98"},   {3600, "1:00.00"}, {5213, "1:26.88"},
        {36000, "10:00.00"}, {-5, "0:00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.steps), c.text) << c.steps;
}
