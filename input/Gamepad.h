#pragma once
// The gamepad, through GLFW's gamepad API and its mappings (plus a "gamecontrollerdb.txt" in the
// working directory when there is one). Its state is read once per loop pass, at the start of
// the input handling; button changes between two reads become presses and releases through the
// same latch as the keys, so a button acts once per press like its key.
//
// Numbers are GLFW's: axes GLFW_GAMEPAD_AXIS_* (sticks -1..1, y down positive; triggers -1..1),
// buttons GLFW_GAMEPAD_BUTTON_* (A = 0, BACK = 6, START = 7).

#include <array>
#include <string>

inline constexpr int kPadAxisCount = 6;    // GLFW_GAMEPAD_AXIS_LAST + 1
inline constexpr int kPadButtonCount = 15; // GLFW_GAMEPAD_BUTTON_LAST + 1
inline constexpr const char* kGamepadMappingsFile = "gamecontrollerdb.txt";

struct GamepadState {
    bool connected = false;
    std::string name;
    std::array<float, kPadAxisCount> axes{};
    std::array<bool, kPadButtonCount> buttons{};
};

// Fills state from the first joystick that has a gamepad mapping; false (and state untouched)
// when there is none. The script runner replaces it with its scripted pad.
extern bool (*readGamepad)(GamepadState& state);
bool readGlfwGamepad(GamepadState& state);

// The pad as the input handling saw it at its last read.
extern GamepadState gamepad;
extern std::array<bool, kPadButtonCount> padButtonsPressed; // pressed, not yet consumed
extern std::array<bool, kPadButtonCount> padButtonsLatched; // pressed once, not yet released

// Below this deflection a stick counts as centred (worn sticks rest a little off centre).
inline constexpr float kStickDeadZone = 0.2f;
// Camera turn of the right stick at full deflection, radians per second.
inline constexpr float kStickOrbitSpeed = 2.5f;

// Adds the mappings of path, if that file exists; one line when the file cannot be used.
void loadGamepadMappings(const char* path = kGamepadMappingsFile);

// Reads the pad once: prints one line when it comes or goes, and turns button changes into
// presses (padButtonsPressed) and releases.
void pollGamepad();

// A stick's x and y with the dead zone taken out: 0 inside it, then rising to length 1 at full
// deflection, direction kept.
struct Stick {
    float x = 0.0f;
    float y = 0.0f;
};
Stick deadZoned(float x, float y);
