/*
 * Turns measured frame time into whole physics steps and gives none of it to a paused world.
 */
#include "app/FixedStep.h"

int takeFixedSteps(float& accumulatorMs, float frameMs)
{
    accumulatorMs += frameMs;
    int steps = 0;
    while (accumulatorMs >= kFixedStepMs) {
        accumulatorMs -= kFixedStepMs;
        ++steps;
    }
    return steps;
}

float worldFrameMs(float frameMs, bool pausedBefore, bool pausedNow)
{
    return pausedBefore || pausedNow ? 0.0f : frameMs;
}
