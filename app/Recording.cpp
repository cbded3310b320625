#include "app/Recording.h"

#include <cstdio>

#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/BuildInfo.h"
#include "app/Frame.h"
#include "app/Gamepad.h"
#include "app/MainLoop.h"
#include "app/Recorder.h"
#include "app/StateLine.h"
#include "game/Level.h"

namespace {

Recorder recorder;
GLFWkeyfun gameKey = nullptr;
GLFWmousebuttonfun gameButton = nullptr;
GLFWscrollfun gameScroll = nullptr;
GLFWwindowfocusfun gameFocus = nullptr;
bool clockStarted = false;

double recordedClock()
{
    const double seconds = glfwGetTime();
    if (!clockStarted) {
        clockStarted = true;
        recorder.startClock(seconds); // startUp's reading
    } else {
        recorder.beginPass(seconds);
    }
    return seconds;
}

void recordedCursor(GLFWwindow* window, double* x, double* y)
{
    glfwGetCursorPos(window, x, y);
    recorder.cursorRead(*x, *y);
}

bool recordedGamepad(GamepadState& state)
{
    const bool present = readGlfwGamepad(state);
    recorder.padRead(present ? state : GamepadState{});
    return present;
}

void recordedKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    recorder.key(key, action);
    if (gameKey)
        gameKey(window, key, scancode, action, mods);
}

void recordedButton(GLFWwindow* window, int button, int action, int mods)
{
    recorder.button(button, action);
    if (gameButton)
        gameButton(window, button, action, mods);
}

void recordedScroll(GLFWwindow* window, double dx, double dy)
{
    recorder.scroll(dy);
    if (gameScroll)
        gameScroll(window, dx, dy);
}

void recordedFocus(GLFWwindow* window, int focused)
{
    recorder.focus(focused != 0);
    if (gameFocus)
        gameFocus(window, focused);
}

} // namespace

bool startRecording(const std::string& path)
{
    if (!recorder.open(path)) {
        std::printf("ERROR: cannot write the recording %s\n", path.c_str());
        return false;
    }
    frameClock = recordedClock;
    return true;
}

void attachRecording()
{
    RecordingHeader header;
    header.build = kBuildCommit;
    header.width = appContext->width;
    header.height = appContext->height;
    header.fov = appContext->fov;
    header.nearPlane = appContext->nearPlane;
    header.farPlane = appContext->farPlane;
    // A path the script language can carry as one word.
    if (currentLevel().path().find_first_of(" \t#") == std::string::npos)
        header.level = currentLevel().path();
    recorder.writeHeader(header);

    GLFWwindow* window = appContext->window;
    gameKey = glfwSetKeyCallback(window, recordedKey);
    gameButton = glfwSetMouseButtonCallback(window, recordedButton);
    gameScroll = glfwSetScrollCallback(window, recordedScroll);
    gameFocus = glfwSetWindowFocusCallback(window, recordedFocus);
    readCursor = recordedCursor;
    readGamepad = recordedGamepad;
}

void finishRecording()
{
    const std::string line = stateLine(recorder.passes());
    recorder.finish(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
