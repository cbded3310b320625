#pragma once
// The fixed physics step with carry-over: frames of any length feed an accumulator that is
// drained in whole steps of kFixedStepMs; the remainder waits for the next frame.

inline constexpr float kFixedStepMs = 16.666666f;

// Adds frameMs to accumulatorMs and returns how many fixed steps are due now, leaving the
// remainder in accumulatorMs. Runs the same float arithmetic the loop runs step by step.
int takeFixedSteps(float& accumulatorMs, float frameMs);
