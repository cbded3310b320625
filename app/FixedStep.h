#pragma once
// The fixed physics step with carry-over: frames of any length feed an accumulator that is
// drained in whole steps of kFixedStepMs; the remainder waits for the next frame.

inline constexpr float kFixedStepMs = 16.666666f;

// Adds frameMs to accumulatorMs and returns how many fixed steps are due now, leaving the
// remainder in accumulatorMs. Runs the same float arithmetic the loop runs step by step.
int takeFixedSteps(float& accumulatorMs, float frameMs);

// The part of a measured frame the world lives through. A loop pass measures the pass before it,
// so a pass counts its time only when the world ran through that pass and still runs now: paused
// passes, and the pass that ends a pause, give the world nothing. Resuming therefore never
// catches up on the paused time, and the accumulator keeps exactly the remainder it had.
float worldFrameMs(float frameMs, bool pausedBefore, bool pausedNow);
