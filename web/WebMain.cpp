// The page's program: the same start-up, loop pass and shutdown as the native game, with the loop
// handed to the browser, which calls one pass a frame.
#include <emscripten/emscripten.h>

#include "app/MainLoop.h"
#include "app/Recording.h"

namespace {

void browserFrame()
{
    if (runLoopPass())
        return;
    emscripten_cancel_main_loop();
    shutDown();
}

} // namespace

int main()
{
    // The session is kept in memory as well: a best run is kept with its recording.
    startRunRecording();
    if (startUp() != 0)
        return 1;
    attachRecording();
    // 0: at the display's rate (requestAnimationFrame); true: main does not return here.
    emscripten_set_main_loop(browserFrame, 0, true);
    return 0;
}
