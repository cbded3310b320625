#pragma once
// Keyboard and mouse, in two stages: the GLFW callbacks (run inside the event poll at the end
// of a frame) only record state; handleInput (app/InputActions.h), at the start of the next
// frame, acts on it and leaves its requests here for the frame pass.

#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

struct GLFWwindow;

// GLFW's key codes run from 0 to GLFW_KEY_LAST (348).
inline constexpr int kKeyCount = 349;

extern std::array<bool, kKeyCount> keysDown;    // held
extern std::array<bool, kKeyCount> keysPressed; // pressed and not yet consumed by handleInput, released or not
extern std::array<bool, kKeyCount> keysLatched; // pressed once and not yet released
extern bool leftMouseDown;                      // rotates the active camera
extern int leftClicks;                          // left presses not yet consumed by the menus, released or not
extern bool rightMouseDown;                     // pans the active camera
extern float orbitDistance;                     // camera distance from its target
extern bool freeCamera;                         // debug view: keys move freeCameraPoint
extern glm::vec3 freeCameraPoint;               // the debug camera's target
extern glm::vec3 walkBack;                      // horizontal, opposite to the view direction
extern glm::vec3 walkRight;                     // horizontal, the camera's right
extern bool playerMoving;                       // this frame's input made the player walk
extern bool restartRequested;                   // F5, consumed by the frame pass
extern bool showControls;                       // F1: the controls table over the game
extern bool nextLevelRequested;                 // N, consumed by the frame pass (acts after a win)
extern bool reloadLevelRequested;               // F9, consumed by the frame pass
extern bool jumpPressed;                        // this frame's input pressed jump (on the ground or not)
extern bool fullscreenRequested;                // F11, consumed by the application

// Walking speed in units per second (the body velocity is per second).
inline constexpr float kWalkSpeed = 7.5f;
inline constexpr float kJumpSpeed = 12.0f;
// Taken off each horizontal velocity component per frame on the ground with no key held.
inline constexpr double kBrakeStep = 0.1;
// Debug camera point speed, units per millisecond.
inline constexpr float kFreeCameraSpeed = 0.02f;
inline constexpr float kScrollStep = 0.5f;

// The edge rule of keys and pad buttons alike: a press marks the button pressed once per hold
// (the latch opens again on release), and handleInput consumes the mark. The mark outlives the
// release: a tap shorter than one frame still acts once at the next handleInput, where it would
// otherwise vanish at these frame rates.
template <std::size_t N>
void latchPress(std::array<bool, N>& down, std::array<bool, N>& pressed, std::array<bool, N>& latched, std::size_t i)
{
    down[i] = true;
    if (!latched[i]) {
        pressed[i] = true;
        latched[i] = true;
    }
}

template <std::size_t N>
void latchRelease(std::array<bool, N>& down, std::array<bool, N>& latched, std::size_t i)
{
    down[i] = false;
    latched[i] = false;
}

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
void scrollCallback(GLFWwindow* window, double xOffset, double yOffset);
