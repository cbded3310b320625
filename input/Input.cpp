/*
 * Holds the input globals and the GLFW callbacks that write to them. Keys go through the shared
 * latch functions, while mouse buttons and scrolling write their globals directly. Nothing here
 * clears a keysPressed mark or lowers leftClicks; that is left to their consumers.
 */
#include "input/Input.h"

#include <GLFW/glfw3.h>

std::array<bool, kKeyCount> keysDown{};
std::array<bool, kKeyCount> keysPressed{};
std::array<bool, kKeyCount> keysLatched{};
bool leftMouseDown = false;
int leftClicks = 0;
bool rightMouseDown = false;
float orbitDistance = 6.0f;
bool freeCamera = false;
glm::vec3 freeCameraPoint{0.0f, 6.0f, 10.0f};
glm::vec3 walkBack{0.0f};
glm::vec3 walkRight{0.0f};
bool playerMoving = false;
bool restartRequested = false;
bool showControls = false;
bool nextLevelRequested = false;
bool reloadLevelRequested = false;
bool jumpPressed = false;
bool fullscreenRequested = false;

namespace {

// GLFW reports a key it doesn't know as -1, which would become a huge index once cast to size_t.
bool isKey(int key)
{
    return key >= 0 && key < kKeyCount;
}

} // namespace

void keyCallback(GLFWwindow*, int key, int, int action, int)
{
    if (!isKey(key))
        return;
    const auto i = static_cast<std::size_t>(key);
    // GLFW_REPEAT matches neither branch, so holding a key adds no presses.
    if (action == GLFW_PRESS)
        latchPress(keysDown, keysPressed, keysLatched, i);
    else if (action == GLFW_RELEASE)
        latchRelease(keysDown, keysLatched, i);
}

void mouseButtonCallback(GLFWwindow*, int button, int action, int)
{
    const bool down = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        leftMouseDown = down;
        // Counted as keys are latched: a press and release within one frame (a tap) still clicks.
        if (down)
            ++leftClicks;
    }
    else if (button == GLFW_MOUSE_BUTTON_RIGHT)
        rightMouseDown = down;
}

void scrollCallback(GLFWwindow*, double, double yOffset)
{
    orbitDistance -= static_cast<float>(yOffset) * kScrollStep;
}
