#pragma once
// The fixed physics step with carry-over: frames of any length feed an accumulator that is
// drained in whole steps of kFixedStepMs; the remainder waits for the next frame.

inline constexpr float kFixedStepMs = 16.666666f;
// The most fixed steps one pass runs: a pass that comes after more than a second (a machine that
// stalled, a browser tab frozen in the background) lives through one second and lets the rest go,
// so the world never races through minutes at once and the page or window stays responsive. Well
// above the longest frame a recorded run holds, so recordings replay as they were played.
inline constexpr int kMaxFixedStepsPerPass = 60;

// Adds frameMs to accumulatorMs and returns how many fixed steps are due now (at most
// kMaxFixedStepsPerPass), leaving the remainder in accumulatorMs (less than a step). Runs the
// same float arithmetic the loop runs step by step.
int takeFixedSteps(float& accumulatorMs, float frameMs);

// The part of a measured frame the world lives through. A loop pass measures the pass before it,
// so a pass counts its time only when the world ran through that pass and still runs now: paused
// passes, and the pass that ends a pause, give the world nothing. Resuming therefore never
// catches up on the paused time, and the accumulator keeps exactly the remainder it had.
float worldFrameMs(float frameMs, bool pausedBefore, bool pausedNow);
