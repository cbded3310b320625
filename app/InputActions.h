#pragma once
// The second stage of the input: what the keys, the mouse and the pad recorded (input/Input.h,
// input/Gamepad.h) do to the game, once per frame before the frame pass.

struct GLFWwindow;

// Losing the focus pauses the game (from the second pass on: the first poll brings the focus
// changes of the window appearing); getting it back does not resume it.
void focusCallback(GLFWwindow* window, int focused);

// Once per frame before the frame pass; deltaMs is this frame's time in milliseconds.
void handleInput(float deltaMs);
