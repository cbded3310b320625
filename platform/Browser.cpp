#include "platform/Platform.h"


#include <emscripten/emscripten.h>

namespace {

bool (*loopPass)() = nullptr;
void (*loopFinished)() = nullptr;

void browserFrame()
{
    if (loopPass())
        return;
    emscripten_cancel_main_loop();
    loopFinished();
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
