#include "app/FixedStep.h"

#include <cmath>

int takeFixedSteps(float& accumulatorMs, float frameMs)
{
    accumulatorMs += frameMs;
    int steps = 0;
    while (accumulatorMs >= kFixedStepMs && steps < kMaxFixedStepsPerPass) {
        accumulatorMs -= kFixedStepMs;
        ++steps;
    }
    // The time past the cap is let go; what is left is the part of a step it ended in.
    if (accumulatorMs >= kFixedStepMs)
        accumulatorMs = std::fmod(accumulatorMs, kFixedStepMs);
    return steps;
}

float worldFrameMs(float frameMs, bool pausedBefore, bool pausedNow)
{
    return pausedBefore || pausedNow ? 0.0f : frameMs;
}
