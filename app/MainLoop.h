#pragma once
// Start-up, the main loop with its fixed physics step, and shutdown.
//
// One loop pass: frame time, input, the per-frame pass (which ends by polling events and
// swapping buffers), then the fixed physics steps that are due, each followed by re-aiming
// the active camera. The script runner drives the same loop with its own clock and events.

using Hook = void (*)();

extern Hook initCallback;
extern Hook frameCallback;
extern Hook cleanupCallback;

extern float deltaTimeMs;          // length of the previous frame, ms
extern float physicsAccumulatorMs; // frame time not yet consumed by fixed steps, ms

// Seconds since some fixed point; glfwGetTime unless the script runner replaces it.
extern double (*frameClock)();
// Runs at the end of the frame pass, before the swap: glfwPollEvents unless replaced.
extern void (*pollEvents)();

// Settings, window, sound, hooks, physics, level, input callbacks, clock. 0, or 1 after a failure
// that has already been reported.
int startUp();
// One pass of the loop; returns false once the window has been asked to close.
bool runLoopPass();
void runMainLoop();
// Physics, clean-up hook, GPU resources, sound, window system.
void shutDown();

// One fixed step: contacts cleared, one 1/60 s simulation, the run clock counts it, the active
// camera re-aimed.
void runFixedStep();
