#include <gtest/gtest.h>

#include "app/FixedStep.h"

namespace {

TEST(FixedStep, ShortFramesCarryTheirTimeOver)
{
    float accumulator = 0.0f;
    EXPECT_EQ(takeFixedSteps(accumulator, 10.0f), 0);
    EXPECT_FLOAT_EQ(accumulator, 10.0f);
    EXPECT_EQ(takeFixedSteps(accumulator, 10.0f), 1);
    EXPECT_NEAR(accumulator, 3.333334f, 1e-5f);
}

TEST(FixedStep, LongFrameRunsSeveralStepsBackToBack)
{
    float accumulator = 0.0f;
    EXPECT_EQ(takeFixedSteps(accumulator, 100.0f), 6);
    EXPECT_GE(accumulator, 0.0f);
    EXPECT_LT(accumulator, kFixedStepMs);
}

TEST(FixedStep, SteadySixtyHertzAveragesOneStepAFrame)
{
    float accumulator = 0.0f;
    int steps = 0;
    for (int frame = 0; frame < 600; ++frame)
        steps += takeFixedSteps(accumulator, 1000.0f / 60.0f);
    // Float rounding may hold back one step at the very end, never more.
    EXPECT_GE(steps, 599);
    EXPECT_LE(steps, 600);
}

TEST(FixedStep, ZeroFrameTimeRunsNothing)
{
    float accumulator = 16.0f;
    EXPECT_EQ(takeFixedSteps(accumulator, 0.0f), 0);
    EXPECT_FLOAT_EQ(accumulator, 16.0f);
}

} // namespace
