#include <GLFW/glfw3.h>

#include <emscripten/html5.h>

namespace {

// The browser's standard mapping numbers its buttons differently from GLFW's gamepads.
constexpr int kStandardButton[GLFW_GAMEPAD_BUTTON_LAST + 1] = {
    0,  // A
    1,  // B
    2,  // X
    3,  // Y
    4,  // left bumper
    5,  // right bumper
    8,  // back
    9,  // start
    16, // guide
    10, // left thumb
    11, // right thumb
    12, // pad up
    15, // pad right
    13, // pad down
    14, // pad left
};
constexpr int kLeftTrigger = 6;
constexpr int kRightTrigger = 7;

EmscriptenGamepadEvent pads[GLFW_JOYSTICK_LAST + 1];

// The pad's state as the browser has it now, if it is a connected pad in the standard mapping.
const EmscriptenGamepadEvent* standardPad(int jid)
{
    if (jid < 0 || jid > GLFW_JOYSTICK_LAST || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    if (jid >= emscripten_get_num_gamepads())
        return nullptr;
    EmscriptenGamepadEvent& pad = pads[jid];
    if (emscripten_get_gamepad_status(jid, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
        return nullptr;
    const char standard[] = "standard";
    for (int i = 0; i < static_cast<int>(sizeof standard); ++i)
        if (pad.mapping[i] != standard[i])
            return nullptr;
    return &pad;
}

float button(const EmscriptenGamepadEvent& pad, int index)
{
    return index < pad.numButtons ? static_cast<float>(pad.analogButton[index]) : 0.0f;
}

} // namespace

extern "C" int glfwJoystickIsGamepad(int jid)
{
    return standardPad(jid) ? GLFW_TRUE : GLFW_FALSE;
}

extern "C" int glfwGetGamepadState(int jid, GLFWgamepadstate* state)
{
    const EmscriptenGamepadEvent* pad = standardPad(jid);
    if (!pad || !state)
        return GLFW_FALSE;
    for (int i = 0; i <= GLFW_GAMEPAD_BUTTON_LAST; ++i) {
        const int index = kStandardButton[i];
        state->buttons[i] = index < pad->numButtons && pad->digitalButton[index] ? GLFW_PRESS : GLFW_RELEASE;
    }
    for (int i = 0; i <= GLFW_GAMEPAD_AXIS_RIGHT_Y; ++i)
        state->axes[i] = i < pad->numAxes ? static_cast<float>(pad->axis[i]) : 0.0f;
    // Triggers are analog buttons from 0 to 1 in the browser, axes from -1 to 1 in GLFW.
    state->axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = button(*pad, kLeftTrigger) * 2.0f - 1.0f;
    state->axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = button(*pad, kRightTrigger) * 2.0f - 1.0f;
    return GLFW_TRUE;
}

extern "C" const char* glfwGetGamepadName(int jid)
{
    const EmscriptenGamepadEvent* pad = standardPad(jid);
    return pad ? pad->id : nullptr;
}

#undef glfwSetInputMode
extern "C" void kestoSetInputMode(GLFWwindow* window, int mode, int value)
{
    if (mode == GLFW_CURSOR)
        return;
    glfwSetInputMode(window, mode, value);
}

// The browser maps its pads itself; SDL-style mapping lines have nothing to add there.
extern "C" int glfwUpdateGamepadMappings(const char*)
{
    return GLFW_TRUE;
}
