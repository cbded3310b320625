/*
 * Puts two recorders, one for a file and one in memory, between the game's input sources and the
 * game. The clock is wrapped before startUp; the cursor, the pad and the window handlers are
 * wrapped after it, by attachRecording. Each wrapper passes what it sees to both recorders and
 * still calls the source or handler it replaced, so the game plays on as before. The clock marks
 * the passes: each reading after the first begins a new one.
 */
#include "app/Recording.h"

#include <cstdio>
#include <utility>

#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/BuildInfo.h"
#include "app/Frame.h"
#include "app/MainLoop.h"
#include "app/StateLine.h"
#include "game/Level.h"
#include "input/Gamepad.h"
#include "platform/GameWindow.h"
#include "play/PlayerControl.h"
#include "records/Recorder.h"
#include "records/TimeTrial.h"

namespace {

// The session as a file (--record), and the session in memory for the time trial.
Recorder fileRecorder;
Recorder runRecorder;
// Every event goes to both, whether or not a file was opened.
Recorder* const recorders[] = {&fileRecorder, &runRecorder};
bool attached = false;

// What the recorders listen to: the game's own sources (GLFW's, or the script runner's).
double (*innerClock)() = nullptr;
void (*innerCursor)(GLFWwindow*, double*, double*) = nullptr;
bool (*innerGamepad)(GamepadState&) = nullptr;
GLFWkeyfun gameKey = nullptr;
GLFWmousebuttonfun gameButton = nullptr;
GLFWscrollfun gameScroll = nullptr;
GLFWwindowfocusfun gameFocus = nullptr;
GLFWframebuffersizefun gameResize = nullptr;
bool clockStarted = false;

// Counts on the loop's habit of reading the clock once at the end of startUp and once per pass: of
// three readings, the first starts the clock and the next two begin passes. An extra call to
// frameClock elsewhere would record a pass that never ran.
double recordedClock()
{
    const double seconds = innerClock();
    for (Recorder* recorder : recorders) {
        if (!clockStarted)
            recorder->startClock(seconds); // startUp's reading
        else
            recorder->beginPass(seconds);
    }
    // Set after the loop, so that both recorders take the first reading as the start.
    clockStarted = true;
    return seconds;
}

void recordedCursor(GLFWwindow* window, double* x, double* y)
{
    // The inner read comes first, since it fills in x and y.
    innerCursor(window, x, y);
    for (Recorder* recorder : recorders)
        recorder->cursorRead(*x, *y);
}

bool recordedGamepad(GamepadState& state)
{
    const bool present = innerGamepad(state);
    // Without a pad a default state is recorded, whatever the inner read left in state.
    for (Recorder* recorder : recorders)
        recorder->padRead(present ? state : GamepadState{});
    return present;
}

void recordedKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    // Recorded before the game's handler runs, so that anything the handler records itself comes
    // after the key.
    for (Recorder* recorder : recorders)
        recorder->key(key, action);
    if (gameKey)
        gameKey(window, key, scancode, action, mods);
}

void recordedButton(GLFWwindow* window, int button, int action, int mods)
{
    for (Recorder* recorder : recorders)
        recorder->button(button, action);
    if (gameButton)
        gameButton(window, button, action, mods);
}

void recordedScroll(GLFWwindow* window, double dx, double dy)
{
    // Only the vertical scroll is recorded; the game still gets both.
    for (Recorder* recorder : recorders)
        recorder->scroll(dy);
    if (gameScroll)
        gameScroll(window, dx, dy);
}

void recordedFocus(GLFWwindow* window, int focused)
{
    for (Recorder* recorder : recorders)
        recorder->focus(focused != 0);
    if (gameFocus)
        gameFocus(window, focused);
}

// Only a size the game has not taken already: full-screen and back follow the window at once, and
// its later event is no change a replay needs.
void recordedResize(GLFWwindow* window, int width, int height)
{
    // This must come before the game's handler, which sets appContext to the new size. A drag from
    // 1280x720 to 1600x900 still differs here and is recorded; after setFullscreen has applied a
    // size itself, the event for it matches and is only passed on.
    if (width > 0 && height > 0 && (width != appContext->width || height != appContext->height)) {
        for (Recorder* recorder : recorders)
            recorder->resize(width, height);
    }
    if (gameResize)
        gameResize(window, width, height);
}

// Before startUp: the clock, so that start-up's reading is seen.
void listenToClock()
{
    // Both start functions come here. A second wrap would store recordedClock as its own inner
    // clock, and it would call itself without end.
    if (innerClock)
        return;
    innerClock = frameClock;
    frameClock = recordedClock;
}

} // namespace

bool startRecording(const std::string& path)
{
    // A failed open leaves the clock unwrapped.
    if (!fileRecorder.open(path)) {
        std::printf("ERROR: cannot write the recording %s\n", path.c_str());
        return false;
    }
    listenToClock();
    return true;
}

void startRunRecording()
{
    runRecorder.openInMemory();
    listenToClock();
    // The time trial gets the function rather than a text, so it can ask for the session as it
    // stands at that moment.
    proveRunsWith(runRecordingSoFar);
}

void attachRecording(bool onTitle)
{
    // A null innerClock means that neither start function ran. The attached flag prevents a second
    // wrap, which would make each wrapper its own inner handler.
    if (attached || !innerClock)
        return;
    attached = true;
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
    header.title = onTitle;
    // Read after startUp, which has by then put the settings' style and speed into playerControl.
    header.style = styleCommand(playerControl.style, playerControl.followSpeed);
    for (Recorder* recorder : recorders)
        recorder->writeHeader(header);

    // startUp assigns these handlers outright, so wrapping them any earlier would be lost.
    gameKey = std::exchange(windowHandlers.key, recordedKey);
    gameButton = std::exchange(windowHandlers.button, recordedButton);
    gameScroll = std::exchange(windowHandlers.scroll, recordedScroll);
    gameFocus = std::exchange(windowHandlers.focus, recordedFocus);
    gameResize = std::exchange(windowHandlers.resize, recordedResize);
    innerCursor = readCursor;
    readCursor = recordedCursor;
    innerGamepad = readGamepad;
    readGamepad = recordedGamepad;
}

void recordScriptCommand(const std::string& line)
{
    for (Recorder* recorder : recorders)
        recorder->command(line);
}

std::string runRecordingSoFar()
{
    // The closing state line carries the memory recorder's own pass count, so the snapshot reads
    // as a session that ended here.
    return runRecorder.snapshot(stateLine(runRecorder.passes()));
}

void finishRecording()
{
    // Needs the scene, the menus and the physics alive, hence before shutDown.
    const std::string line = stateLine(fileRecorder.passes());
    fileRecorder.finish(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
