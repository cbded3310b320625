// What a desktop's window system answers, on Linux and on Windows alike: the game owns its window,
// its full screen and its cursor, and a pass may wait.
#include "platform/Platform.h"

bool passesMayWait()
{
    return true;
}

bool fullScreenIsTheWindows()
{
    return true;
}

void setPageFullScreen(bool) {}

bool pageFullScreen()
{
    return false;
}

bool drawsWireframe()
{
    return true;
}

bool capturesCursor()
{
    return true;
}
