#include "tools/script/ScriptRunner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/Frame.h"
#include "app/GameMenus.h"
#include "app/MainLoop.h"
#include "app/Recording.h"
#include "app/StateLine.h"
#include "audio/Audio.h"
#include "effects/Hud.h"
#include "files/SettingsFile.h"
#include "game/GameObject.h"
#include "game/Lumox.h"
#include "game/Snowball.h"
#include "input/Gamepad.h"
#include "locale/Translation.h"
#include "physics/Physics.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "play/Feel.h"
#include "play/PlayerControl.h"
#include "records/TimeTrial.h"
#include "render/Camera.h"
#include "render/PngFile.h"

namespace {

constexpr const char* kScriptPadName = "kesto-script pad";

// Scripted input, delivered at the end of a frame like real events.
struct Event {
    enum class Kind { Key, Button, Scroll, Cursor, PadAxis, PadButton, Focus, Resize } kind;
    int code = 0;
    int action = 0;
    double x = 0.0;
    double y = 0.0;
};

struct RunnerState {
    double frameTimeMs = kDefaultFrameTimeMs;
    double clockSeconds = 0.0;
    bool clockRead = false;
    double startClock = -1.0; // from a "clock" command; otherwise the clock starts at one frame
    bool watch = false;
    std::chrono::steady_clock::time_point wallStart;
    double cursorX = 0.0;
    double cursorY = 0.0;
    std::vector<Event> queue;
    long frames = 0;
    bool captureThisFrame = false;
    std::vector<std::uint8_t> lastFrame; // RGBA, bottom row first
    int lastFrameWidth = 0;
    int lastFrameHeight = 0;
    long glErrors = 0;
    GamepadState pad; // connected once the script first touches it
    std::chrono::steady_clock::time_point wakeAt; // the end of the last "sleep"
};

RunnerState runner;

double scriptedClock()
{
    if (!runner.clockRead && runner.startClock >= 0.0)
        runner.clockSeconds = runner.startClock; // start-up's reading, as recorded
    else
        runner.clockSeconds += runner.frameTimeMs / 1000.0;
    if (!runner.clockRead) {
        runner.clockRead = true;
        runner.wallStart = std::chrono::steady_clock::now();
        runner.startClock = runner.clockSeconds;
    }
    if (runner.watch)
        std::this_thread::sleep_until(runner.wallStart + std::chrono::duration<double>(runner.clockSeconds -
                                                                                        runner.startClock));
    return runner.clockSeconds;
}

void scriptedCursor(GLFWwindow*, double* x, double* y)
{
    *x = runner.cursorX;
    *y = runner.cursorY;
}

// The scripted pad after one of its events; its first event connects it.
void setScriptedPad(const Event& event)
{
    runner.pad.connected = true;
    runner.pad.name = kScriptPadName;
    const auto index = static_cast<std::size_t>(event.code);
    if (event.kind == Event::Kind::PadAxis)
        runner.pad.axes[index] = static_cast<float>(event.x);
    else
        runner.pad.buttons[index] = event.action == GLFW_PRESS;
}

// The game reads the pad where it would read a real one, once per pass; it gets the script's.
bool scriptedGamepad(GamepadState& state)
{
    if (!runner.pad.connected)
        return false;
    state = runner.pad;
    return true;
}

// As a window manager does it: the window takes the size, then the game hears of its framebuffer's
// new size. Without a window manager X applies the size at once (and headless there is no one to
// ask), so the event can follow at once.
void resizeWindow(const WindowHandlers& handlers, int width, int height)
{
    gameWindow().setSize(width, height);
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    gameWindow().framebufferSize(framebufferWidth, framebufferHeight);
    if (handlers.resize)
        handlers.resize(appContext->window, framebufferWidth, framebufferHeight);
}

void captureBackBuffer()
{
    int width = 0;
    int height = 0;
    gameWindow().framebufferSize(width, height);
    runner.lastFrame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(gameWindow().frameReadBuffer());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, runner.lastFrame.data());
    runner.lastFrameWidth = width;
    runner.lastFrameHeight = height;
}

// Runs where the frame pass polls events, just before the swap: the frame is complete, so
// this is also where a screenshot reads it back.
void scriptedPoll()
{
    GLFWwindow* window = appContext->window;
    // The handlers the game set, taken away while the window system's own events are polled: a
    // script's input is the script's alone, whatever else reaches the X server (another test
    // typing into its own window, say); the X server's own focus changes would pause the run at
    // random; and the window's sizes are the script's too (resize lines and F11).
    const WindowHandlers handlers = std::exchange(windowHandlers, WindowHandlers{});
    pollWindowEvents();
    windowHandlers = handlers;

    if (runner.captureThisFrame)
        captureBackBuffer();

    for (const Event& event : runner.queue) {
        switch (event.kind) {
        case Event::Kind::Key:
            if (handlers.key)
                handlers.key(window, event.code, 0, event.action, 0);
            break;
        case Event::Kind::Button:
            if (handlers.button)
                handlers.button(window, event.code, event.action, 0);
            break;
        case Event::Kind::Scroll:
            if (handlers.scroll)
                handlers.scroll(window, 0.0, event.y);
            break;
        case Event::Kind::Cursor:
            runner.cursorX = event.x;
            runner.cursorY = event.y;
            break;
        case Event::Kind::PadAxis:
        case Event::Kind::PadButton:
            setScriptedPad(event);
            break;
        case Event::Kind::Focus:
            if (handlers.focus)
                handlers.focus(window, event.action);
            break;
        case Event::Kind::Resize:
            resizeWindow(handlers, event.code, event.action);
            break;
        }
    }
    runner.queue.clear();
}

void GLAPIENTRY countGlError(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                             const void*)
{
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH)
        return;
    // The first few are worth reading; a flood of the same one is not.
    if (runner.glErrors < 10)
        std::printf("GL error: %s\n", message);
    ++runner.glErrors;
}

std::shared_ptr<Lumox> player()
{
    return std::dynamic_pointer_cast<Lumox>(findObject("Lumox"));
}

void printState()
{
    std::printf("%s\n", stateLine(runner.frames).c_str());
}

void printFind(const std::string& name)
{
    long index = 0;
    for (const auto& object : sceneObjects) {
        if (object->name == name) {
            const glm::vec3 p = object->getPosition();
            std::printf("find %s index=%ld pos=%.3f,%.3f,%.3f\n", name.c_str(), index, p.x, p.y, p.z);
            return;
        }
        ++index;
    }
    std::printf("find %s none\n", name.c_str());
}

// Every snowball in flight, in scene order: "snowballs N X,Y,Z ...".
void printSnowballs()
{
    std::string line;
    long count = 0;
    for (const auto& object : sceneObjects) {
        if (!dynamic_cast<Snowball*>(object.get()))
            continue;
        const glm::vec3 p = object->getPosition();
        char place[96];
        std::snprintf(place, sizeof place, " %.3f,%.3f,%.3f", p.x, p.y, p.z);
        line += place;
        ++count;
    }
    std::printf("snowballs %ld%s\n", count, line.c_str());
}

// The texts and panels of the last frame, as the layout check reads them.
void printLayout()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const std::vector<TextBox>& texts = textBoxes();
    const std::vector<TextBox>& panels = panelBoxes();
    std::printf("layout %d %d texts=%zu panels=%zu\n", viewport[2], viewport[3], texts.size(), panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const TextBox& p = panels[i];
        std::printf("panel %zu %.1f %.1f %.1f %.1f\n", i, p.left, p.bottom, p.right, p.top);
    }
    for (const TextBox& t : texts)
        std::printf("text %.1f %.1f %.1f %.1f %d %s\n", t.left, t.bottom, t.right, t.top, t.panel, t.text.c_str());
}

void printCamera()
{
    const glm::vec3 p = activeCamera->position;
    const glm::vec3 t = activeCamera->target;
    std::printf("camera pos=%.3f,%.3f,%.3f target=%.3f,%.3f,%.3f\n", p.x, p.y, p.z, t.x, t.y, t.z);
}

void teleport(const glm::vec3& centre)
{
    char line[128];
    std::snprintf(line, sizeof line, "teleport %.9g %.9g %.9g", static_cast<double>(centre.x),
                  static_cast<double>(centre.y), static_cast<double>(centre.z));
    recordScriptCommand(line);
    RigidDynamic* body = player()->body;
    Transform pose;
    pose.p = centre;
    body->setGlobalPose(pose, true);
    body->setLinearVelocity(glm::vec3(0.0f), true);
}

void saveScreenshot(const ScriptCommand& command)
{
    if (runner.lastFrame.empty()) {
        std::printf("screenshot %s: no frame presented yet (line %d)\n", command.text.c_str(), command.line);
        return;
    }
    const bool saved = writePng(command.text, runner.lastFrameWidth, runner.lastFrameHeight, runner.lastFrame.data());
    std::printf(saved ? "screenshot %s\n" : "screenshot %s: could not be saved\n", command.text.c_str());
}

// Where the sound device's output stands, in seconds since it opened: a recording of the
// output can be cut at the events of the script.
void printSoundClock()
{
    const double seconds = audioClockSeconds();
    if (seconds < 0.0)
        std::printf("soundclock off\n");
    else
        std::printf("soundclock %.3f\n", seconds);
}

// Returns false once the script is done (quit).
// The style a style line names, for the rest of the run; a recording keeps it as a command of
// its own after the first pass, in its header before.
void useScriptStyle(const ScriptCommand& command)
{
    ControlStyle style = ControlStyle::Classic;
    parseStyle(command.text, style);
    if (style == ControlStyle::Follow && command.count != kFeelTuning)
        std::printf("kesto-script: line %d: tuning %ld of the follow style is not this build's; played with %d\n",
                    command.line, command.count, kFeelTuning);
    playerControl.style = style;
    playerControl.followSpeed = static_cast<FollowSpeed>(command.code);
    if (runner.frames > 0)
        recordScriptCommand(styleCommand(playerControl.style, playerControl.followSpeed));
}

bool execute(const ScriptCommand& command)
{
    using K = ScriptCommand::Kind;
    switch (command.kind) {
    case K::FrameTime:
        runner.frameTimeMs = command.values[0];
        break;
    case K::Run:
        break; // its passes are the script pass's (scriptPass)
    case K::Press:
    case K::Release:
        runner.queue.push_back({Event::Kind::Key, command.code, command.kind == K::Press ? GLFW_PRESS : GLFW_RELEASE});
        break;
    case K::Button:
        runner.queue.push_back({Event::Kind::Button, command.code, command.action});
        break;
    case K::Scroll:
        runner.queue.push_back({Event::Kind::Scroll, 0, 0, 0.0, command.values[0]});
        break;
    case K::Cursor:
        if (runner.frames == 0) {
            // Before the first pass: where the cursor starts.
            runner.cursorX = command.values[0];
            runner.cursorY = command.values[1];
        } else {
            runner.queue.push_back({Event::Kind::Cursor, 0, 0, command.values[0], command.values[1]});
        }
        break;
    case K::Teleport:
        teleport(glm::vec3(command.values[0], command.values[1], command.values[2]));
        break;
    case K::State:
        printState();
        break;
    case K::Screenshot:
        saveScreenshot(command);
        break;
    case K::Quit:
        return false;
    case K::Lives:
    {
        char line[64];
        std::snprintf(line, sizeof line, "lives %.9g", command.values[0]);
        recordScriptCommand(line);
    }
        player()->lives = static_cast<float>(command.values[0]);
        break;
    case K::Find:
        printFind(command.text);
        break;
    case K::GlErrors:
        std::printf("glerrors %ld\n", runner.glErrors);
        break;
    case K::SoundClock:
        printSoundClock();
        break;
    case K::Sleep:
        runner.wakeAt = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double, std::milli>(command.values[0]));
        break;
    case K::Language:
        // As the settings' [game] language would choose it at start; the texts change from the next pass on.
        std::printf("language %s\n", useLanguage(command.text, catalogueFolder(runningExecutable())).c_str());
        break;
    case K::Clock:
    case K::Title:
        break; // taken before start-up
    case K::Level:
        // The first level is the start's; a later one replaces the running level as N does.
        if (runner.frames > 0) {
            recordScriptCommand("level " + command.text);
            playLevel(command.text, "started");
        }
        break;
    case K::Style:
        // The first is the start's, taken before the first pass; a later one switches there.
        if (runner.frames > 0)
            useScriptStyle(command);
        break;
    case K::Resize:
        runner.queue.push_back({Event::Kind::Resize, static_cast<int>(command.count), static_cast<int>(command.height)});
        break;
    case K::PadAxis:
    case K::PadButton: {
        const Event event{command.kind == K::PadAxis ? Event::Kind::PadAxis : Event::Kind::PadButton, command.code,
                          command.action, command.values[0]};
        if (runner.frames == 0)
            setScriptedPad(event); // before the first pass: how the pad starts
        else
            runner.queue.push_back(event);
        break;
    }
    case K::Camera:
        printCamera();
        break;
    case K::Layout:
        printLayout();
        break;
    case K::Focus:
        runner.queue.push_back({Event::Kind::Focus, 0, command.action});
        break;
    case K::Snowballs:
        printSnowballs();
        break;
    }
    std::fflush(stdout);
    return true;
}

// Whether a "sleep" still holds the script. The desktop waits it out here; a page must not stop
// its tab that long, so the script comes back to it at the page's next frames.
bool stillAsleep()
{
    if (std::chrono::steady_clock::now() >= runner.wakeAt)
        return false;
    if (!passesMayWait())
        return true;
    std::this_thread::sleep_until(runner.wakeAt);
    return false;
}

// Where the script stands: the next command, and the passes of a `run` done so far.
struct ScriptPosition {
    const std::vector<ScriptCommand>* commands = nullptr;
    std::size_t next = 0;
    long passesDone = 0;
} script;

// The script up to and including its next loop pass, handed to the platform's loop: the desktop
// calls it until it returns false, a browser once per animation frame. False once the script is
// done (its end, or quit).
bool scriptPass()
{
    const std::vector<ScriptCommand>& commands = *script.commands;
    while (script.next < commands.size()) {
        if (stillAsleep())
            return true;
        const ScriptCommand& command = commands[script.next];
        if (command.kind != ScriptCommand::Kind::Run) {
            ++script.next;
            if (!execute(command))
                return false;
            continue;
        }
        if (script.passesDone >= command.count) {
            script.passesDone = 0;
            ++script.next;
            std::fflush(stdout);
            continue;
        }
        runner.captureThisFrame = command.captureLastFrame && script.passesDone == command.count - 1;
        const bool open = runLoopPass();
        runner.captureThisFrame = false;
        if (open) {
            ++runner.frames;
            ++script.passesDone;
        } else {
            script.passesDone = command.count; // the window closed: the rest of this run is skipped
        }
        return true;
    }
    return false;
}

// A recording replays faithfully only with the settings it was made with; a difference is worth
// one line, and the replay goes on.
void checkRecordedSettings(const std::string& recorded)
{
    if (recorded.empty())
        return;
    char current[160];
    std::snprintf(current, sizeof current, "width=%d height=%d fov=%g near=%g far=%g", appContext->width,
                  appContext->height, appContext->fov, appContext->nearPlane, appContext->farPlane);
    if (recorded != current)
        std::printf("kesto-script: recorded with %s, replayed with %s\n", recorded.c_str(), current);
}

// Whether a run comes before command in the script.
bool ranBefore(const std::vector<ScriptCommand>& commands, const ScriptCommand& command)
{
    for (const ScriptCommand& earlier : commands) {
        if (&earlier == &command)
            return false;
        if (earlier.kind == ScriptCommand::Kind::Run)
            return true;
    }
    return false;
}

} // namespace

int runScript(const std::vector<ScriptCommand>& commands, const RunOptions& options)
{
    const ScriptCommand* startStyle = nullptr;
    frameClock = scriptedClock;
    pollEvents = scriptedPoll;
    readCursor = scriptedCursor;
    runner.watch = options.watch;
    startHeadless = options.headless;
    for (const ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::Clock)
            runner.startClock = command.values[0];
        if (command.kind == ScriptCommand::Kind::Level && !ranBefore(commands, command))
            startLevel = command.text;
        if (command.kind == ScriptCommand::Kind::Title)
            startOnTitle = true;
        if (command.kind == ScriptCommand::Kind::Style && !ranBefore(commands, command) && !startStyle)
            startStyle = &command;
    }
    for (const std::string& warning : options.notes.warnings)
        std::fprintf(stderr, "kesto-script: %s\n", warning.c_str());
    readGamepad = scriptedGamepad;
    if (options.notes.recording)
        keepPlayerSettings = false;
    // A script never touches a player's records: only a folder it is given.
    if (options.recordsFolder.empty()) {
        keepNoRecords();
    } else {
        keepRecordsIn(options.recordsFolder);
        startRunRecording();
    }

    if (startUp() != 0)
        return 1;
    // The style the script names, else the settings'; a recording that names none was made before
    // there was a choice, and replays by the one rule there was then.
    if (startStyle)
        useScriptStyle(*startStyle);
    else if (options.notes.recording)
        playerControl.style = ControlStyle::Classic;
    attachRecording(startOnTitle);
    checkRecordedSettings(options.notes.recordedSettings);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(countGlError, nullptr);

    // Kept past this call: a browser's loop returns to the page, and calls the pass from there.
    static std::vector<ScriptCommand> kept;
    kept = commands;
    script = {&kept, 0, 0};
    runLoop(scriptPass, shutDown);
    return 0;
}
