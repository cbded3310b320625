#include "platform/GameWindow.h"

#include <chrono>

WindowHandlers windowHandlers;

namespace {

// Let go of only by stopWindowSystem, never by a destructor at exit: a program that ends without
// stopping it (a fuzzer) keeps Mesa's driver loaded to the end, as LeakSanitizer needs to read
// the driver's own allocations.
GameWindow* window = nullptr;

const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

} // namespace

std::string startWindowSystem(bool headlessAsked)
{
    stopWindowSystem();
    window = chooseGameWindow(headlessAsked).release();
    std::string error = window->start();
    if (!error.empty())
        stopWindowSystem();
    return error;
}

GameWindow& gameWindow()
{
    return *window;
}

bool windowSystemStarted()
{
    return window != nullptr;
}

void stopWindowSystem()
{
    delete window;
    window = nullptr;
}

double windowClock()
{
    if (window)
        return window->clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

void windowCursor(GLFWwindow*, double* x, double* y)
{
    *x = 0.0;
    *y = 0.0;
    if (window)
        window->cursor(*x, *y);
}

void pollWindowEvents()
{
    if (window)
        window->pollEvents();
}
