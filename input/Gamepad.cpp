/*
 * Polls the gamepad and turns its button states into presses and releases. pollGamepad fetches a
 * snapshot through the readGamepad pointer, keeps it in gamepad and compares its buttons with
 * those last read, so that a held button counts as one press. The axes are stored raw; deadZoned
 * is a separate step for whoever uses them.
 */
#include "input/Gamepad.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <GLFW/glfw3.h>

#include "input/Input.h"

bool (*readGamepad)(GamepadState& state) = readGlfwGamepad;

GamepadState gamepad;
std::array<bool, kPadButtonCount> padButtonsPressed{};
std::array<bool, kPadButtonCount> padButtonsLatched{};

namespace {

// The buttons as last read: a change against them is a press or a release.
std::array<bool, kPadButtonCount> padButtonsDown{};

void say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

bool readGlfwGamepad(GamepadState& state)
{
    // The first joystick that GLFW can read as a gamepad wins; further ones are ignored.
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
        GLFWgamepadstate raw;
        if (!glfwJoystickIsGamepad(joystick) || !glfwGetGamepadState(joystick, &raw))
            continue;
        state.connected = true;
        const char* name = glfwGetGamepadName(joystick);
        state.name = name ? name : "gamepad";
        for (int i = 0; i < kPadAxisCount; ++i)
            state.axes[static_cast<std::size_t>(i)] = raw.axes[i];
        for (int i = 0; i < kPadButtonCount; ++i)
            state.buttons[static_cast<std::size_t>(i)] = raw.buttons[i] == GLFW_PRESS;
        return true;
    }
    return false;
}

void loadGamepadMappings(const char* path)
{
    std::ifstream file(path);
    if (!file)
        return; // optional: GLFW's own mappings serve without it
    std::ostringstream text;
    text << file.rdbuf();
    if (glfwUpdateGamepadMappings(text.str().c_str()) != GLFW_TRUE)
        say(std::string("gamepad mappings in ") + path + " could not be used\n");
}

void pollGamepad()
{
    GamepadState now;
    // A fresh default state drops whatever a failing reader left in now; the button loop below
    // still runs on it.
    if (!readGamepad(now))
        now = GamepadState{};
    if (now.connected != gamepad.connected)
        say(now.connected ? "gamepad connected: " + now.name + "\n" : "gamepad disconnected\n");
    gamepad = now;
    for (std::size_t i = 0; i < kPadButtonCount; ++i) {
        if (now.buttons[i] && !padButtonsDown[i])
            latchPress(padButtonsDown, padButtonsPressed, padButtonsLatched, i);
        else if (!now.buttons[i] && padButtonsDown[i])
            latchRelease(padButtonsDown, padButtonsLatched, i);
    }
}

Stick deadZoned(float x, float y)
{
    // A NaN length would fail the <= test below and reach the caller.
    if (!std::isfinite(x) || !std::isfinite(y))
        return {};
    const float length = std::sqrt(x * x + y * y);
    if (length <= kStickDeadZone)
        return {};
    // Rescaled so that the output grows from 0 at the edge of the dead zone instead of jumping
    // there. A corner reading of (1, 1) has length 1.414, is capped at 1 and gives about (0.707,
    // 0.707).
    const float scaled = std::fmin((length - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
    return {x / length * scaled, y / length * scaled};
}
