#pragma once
// Start-up, the main loop with its fixed physics step, and shutdown.
//
// One loop pass: frame time, input, the per-frame pass (which ends by polling events and
// swapping buffers), then the fixed physics steps that are due, each followed by re-aiming
// the active camera. The script runner drives the same loop with its own clock and events.

#include <string>

using Hook = void (*)();

extern Hook initCallback;
extern Hook frameCallback;
extern Hook cleanupCallback;

extern float deltaTimeMs;          // game time of this pass, ms: the previous frame's length, 0 while paused
extern float measuredFrameMs;      // length of the previous frame as measured, paused or not, ms
extern float physicsAccumulatorMs; // frame time not yet consumed by fixed steps, ms

// The level to start with, from the command line or a script; empty for the settings' choice.
extern std::string startLevel;
// The window's size from a tool (the benchmark's --size), in place of the settings' width and
// height; 0 keeps the settings'.
extern int startWidth;
extern int startHeight;
// --headless: no window, even where a display is set (platform/GameWindow.h).
extern bool startHeadless;

// Seconds since some fixed point; the window system's clock unless the script runner replaces it.
extern double (*frameClock)();
// Runs at the end of the frame pass, before the swap: the window system's events unless replaced.
extern void (*pollEvents)();

// Data folder, settings, window, sound, hooks, physics, level, input callbacks, clock. 0, or 1 after a failure
// that has already been reported.
int startUp();
// One pass of the loop; returns false once the window has been asked to close. The platform calls
// it (runLoop in platform/Platform.h); nothing in it waits for another pass.
bool runLoopPass();
// Physics, clean-up hook, GPU resources, sound, window system.
void shutDown();

// One fixed step: contacts cleared, one 1/60 s simulation, the run clock counts it, the active
// camera re-aimed.
void runFixedStep();
