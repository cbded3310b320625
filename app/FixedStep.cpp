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
