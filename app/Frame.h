#pragma once
// The per-frame pass: camera and light uploads, the game's rules, every object's draw, snow,
// HUD, and at the end the event poll and the buffer swap.

#include <string>

struct GLFWwindow;

// HUD read-outs.
extern float fpsAccumulatorMs; // frame time summed since the read-out changed
extern float frameCounter;     // frames counted since then
extern float shownFps;         // frames of the last completed second
extern float shownFrameTimeMs; // frame time of the frame that completed it
extern float goalTimerMs;      // time since the first frame; the goal shows for 10 s

// Cursor of this frame, window coordinates.
extern double cursorX;
extern double cursorY;
// Where the cursor comes from: the window's unless the script runner replaces it.
extern void (*readCursor)(GLFWwindow* window, double* x, double* y);

inline constexpr float kGoalShownMs = 10000.0f;

// Counts one frame of deltaMs for the frames-per-second read-out; refreshes it once per second.
void countFrame(float deltaMs);
// "fps:" and the whole frames.
std::string fpsText(float fps);
// "ft:" and the milliseconds, at least three digits, then "ms".
std::string frameTimeText(float frameTimeMs);

// Replaces the running level with the one in the file (a name or a path) and plays it from its
// start, as N and F9 do: prints "level NAME VERB", or the file's error line and keeps the level.
bool playLevel(const std::string& nameOrPath, const char* verb);

void runFrame();
