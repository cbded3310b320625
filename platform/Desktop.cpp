#include "platform/Platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Only glfwGetCurrentContext: no GL header is needed.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/GameWindow.h"

namespace {

bool variableSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

// Headless when asked, and where no display is set: a run on a server, a board's replay or a test
// plays so rather than failing to open a window.
std::unique_ptr<GameWindow> chooseGameWindow(bool headlessAsked)
{
    if (headlessAsked || (!variableSet("DISPLAY") && !variableSet("WAYLAND_DISPLAY")))
        return headlessGameWindow();
    return glfwGameWindow();
}

bool glContextCurrent()
{
    return headlessContextCurrent() || glfwGetCurrentContext() != nullptr;
}

void runLoop(bool (*pass)(), void (*finished)())
{
    while (pass()) {
    }
    finished();
}

std::string runningExecutable()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

bool vetsModelsInChild()
{
    return true;
}

std::string gameFolderName()
{
    return "kesto";
}

// LANGUAGE, LC_ALL, LC_MESSAGES and LANG say it.
std::string preferredLanguages()
{
    return "";
}

void prepareStandardStreams()
{
}
