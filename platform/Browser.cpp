#include "platform/Platform.h"

#include <emscripten/emscripten.h>
// Only glfwGetCurrentContext: no GL header is needed.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/GameWindow.h"

namespace {

// The page says the game has ended and offers to start it again (web/index.html).
EM_JS(void, tellPageGameEnded, (int code), {
    if (Module.onGameEnded)
        Module.onGameEnded(code);
});

EM_JS(void, askPageFullScreen, (int on), {
    const refused = (error) => console.warn('kesto: full screen refused: ' + error.message);
    if (on && !document.fullscreenElement && document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(refused);
    else if (!on && document.fullscreenElement)
        document.exitFullscreen().catch(refused);
});

EM_JS(int, pageIsFullScreen, (), { return document.fullscreenElement ? 1 : 0; });

bool (*loopPass)() = nullptr;
void (*loopFinished)() = nullptr;

void browserFrame()
{
    if (loopPass())
        return;
    emscripten_cancel_main_loop();
    loopFinished();
    tellPageGameEnded(0);
}

} // namespace

void runLoop(bool (*pass)(), void (*finished)())
{
    loopPass = pass;
    loopFinished = finished;
    // One pass per animation frame; the page goes on between them. true: the caller's stack is
    // let go here, so main never returns to its end.
    emscripten_set_main_loop(browserFrame, 0, true);
}

bool passesMayWait()
{
    return false;
}

// The page's program has no file of its own; its data is the preloaded assets/ folder in the
// working directory, which the game looks in first.
std::string runningExecutable()
{
    return "";
}

// A page starts no child process: the shipped models are the ones the build vetted.
bool vetsModelsInChild()
{
    return false;
}

std::string gameFolderName()
{
    return "kesto";
}

// As on Linux, the environment's variables say it.
std::string preferredLanguages()
{
    return "";
}

void prepareStandardStreams()
{
}

bool fullScreenIsTheWindows()
{
    return false;
}

void setPageFullScreen(bool on)
{
    askPageFullScreen(on ? 1 : 0);
}

bool pageFullScreen()
{
    return pageIsFullScreen() != 0;
}

bool drawsWireframe()
{
    return false;
}

bool capturesCursor()
{
    return false;
}

// The page has no headless play: its canvas is the window.
std::unique_ptr<GameWindow> chooseGameWindow(bool)
{
    return glfwGameWindow();
}

bool glContextCurrent()
{
    return glfwGetCurrentContext() != nullptr;
}
