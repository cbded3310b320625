#include "platform/GameWindow.h"

#include <chrono>

WindowHandlers windowHandlers;

namespace {

std::unique_ptr<GameWindow> window;

const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

} // namespace

std::string startWindowSystem(bool headlessAsked)
{
    window = chooseGameWindow(headlessAsked);
    std::string error = window->start();
    if (!error.empty())
        window.reset();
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
    window.reset();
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
