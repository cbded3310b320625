#include <vector>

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

TEST(FixedStep, AFrameOfHoursRunsOneSecondAndLetsTheRestGo)
{
    // A day (a frozen tab, a script's longest frametime), a few seconds, and just over the cap.
    for (const float frameMs : {86400000.0f, 5000.0f, kMaxFixedStepsPerPass * kFixedStepMs + 20.0f}) {
        float accumulator = 3.0f;
        EXPECT_EQ(takeFixedSteps(accumulator, frameMs), kMaxFixedStepsPerPass) << frameMs;
        EXPECT_GE(accumulator, 0.0f) << frameMs;
        EXPECT_LT(accumulator, kFixedStepMs) << frameMs;
        EXPECT_EQ(takeFixedSteps(accumulator, 0.0f), 0) << "nothing of " << frameMs << " ms is owed later";
    }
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

// The loop's arithmetic over a run of passes of frameMs each, paused over [pauseFrom, resumeAt):
// the pause flag changes in the pass's input handling, between the two worldFrameMs arguments.
struct LoopRun {
    std::vector<int> steps; // per pass
    float accumulator = 0.0f;
};

LoopRun runPasses(int passes, float frameMs, int pauseFrom, int resumeAt, float accumulator = 0.0f)
{
    LoopRun run;
    run.accumulator = accumulator;
    bool paused = false;
    for (int pass = 0; pass < passes; ++pass) {
        const bool before = paused;
        paused = pass >= pauseFrom && pass < resumeAt;
        run.steps.push_back(takeFixedSteps(run.accumulator, worldFrameMs(frameMs, before, paused)));
    }
    return run;
}

TEST(FixedStep, PausedPassesRunNoStepAndKeepTheRemainder)
{
    const float remainder = 7.5f;
    const LoopRun run = runPasses(600, 50.0f, 0, 600, remainder);
    for (int steps : run.steps)
        EXPECT_EQ(steps, 0);
    EXPECT_FLOAT_EQ(run.accumulator, remainder) << "paused time never reaches the accumulator";
}

TEST(FixedStep, ResumingDoesNotCatchUpOnThePause)
{
    // 20 ms passes: 10 running, 500 paused (10 s), then running again.
    const LoopRun run = runPasses(530, 20.0f, 10, 510);
    int before = 0;
    for (int pass = 0; pass < 10; ++pass)
        before += run.steps[static_cast<std::size_t>(pass)];
    EXPECT_GE(before, 11); // 200 ms: 12 steps, float rounding may keep one back
    EXPECT_LE(before, 12);
    for (int pass = 10; pass <= 510; ++pass)
        EXPECT_EQ(run.steps[static_cast<std::size_t>(pass)], 0) << "pass " << pass;
    // From then on at most the steps of one 20 ms frame per pass: no burst.
    int after = 0;
    for (int pass = 511; pass < 530; ++pass) {
        EXPECT_LE(run.steps[static_cast<std::size_t>(pass)], 2) << "pass " << pass;
        after += run.steps[static_cast<std::size_t>(pass)];
    }
    EXPECT_GE(after, 22); // 19 passes of 20 ms = 380 ms = 22.8 steps
    EXPECT_LE(after, 23);
}

TEST(FixedStep, WorldTimeOfAPass)
{
    EXPECT_FLOAT_EQ(worldFrameMs(16.0f, false, false), 16.0f); // running through
    EXPECT_FLOAT_EQ(worldFrameMs(16.0f, false, true), 0.0f);   // the pass that pauses holds at once
    EXPECT_FLOAT_EQ(worldFrameMs(16.0f, true, true), 0.0f);    // paused
    EXPECT_FLOAT_EQ(worldFrameMs(5000.0f, true, false), 0.0f); // the resuming pass measured paused time
}

} // namespace
