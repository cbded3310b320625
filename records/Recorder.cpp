#include "records/Recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <utility>

#include <GLFW/glfw3.h>

#include "input/KeyNames.h"

namespace {

// printf into a string, a line of at most 159 characters.
void vappendf(std::string& out, const char* format, va_list args)
{
    char line[160];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    if (length > 0)
        out.append(line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
}

void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vappendf(out, format, args);
    va_end(args);
}

constexpr double kFlushIntervalSeconds = 1.0;
constexpr std::size_t kBlockCapacity = 512;
constexpr std::size_t kFileBuffer = 256 * 1024;

} // namespace

Recorder::~Recorder()
{
    if (file) {
        drain();
        std::fclose(file);
    }
}

void Recorder::openInMemory()
{
    inMemory = true;
    text.reserve(kFileBuffer);
    pending.lines.reserve(kBlockCapacity);
    current.lines.reserve(kBlockCapacity);
}

bool Recorder::open(const std::string& path)
{
    file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    // Large enough that only the flushes once a second reach the file: a game that dies leaves
    // whole passes behind (or at worst a last line cut short, which the replay leaves out).
    std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
    pending.lines.reserve(kBlockCapacity);
    current.lines.reserve(kBlockCapacity);
    return true;
}

void Recorder::startClock(double seconds)
{
    lastReading = static_cast<float>(seconds);
    replayClock = static_cast<double>(lastReading);
    lastFlush = seconds;
}

void Recorder::writeHeader(const RecordingHeader& header)
{
    if (!isOpen())
        return;
    appendf(text, "# kesto recording: build %s\n", header.build.c_str());
    appendf(text, "# settings: width=%d height=%d fov=%g near=%g far=%g\n", header.width, header.height,
            static_cast<double>(header.fov), static_cast<double>(header.nearPlane),
            static_cast<double>(header.farPlane));
    // The loop keeps its clock as float seconds counted from the window system's start; the
    // replay starts its own clock at the same reading so that every float rounds alike.
    appendf(text, "clock %.17g\n", replayClock);
    if (!header.level.empty())
        appendf(text, "level %s\n", header.level.c_str());
    if (header.title)
        appendf(text, "title\n");
    if (!header.style.empty())
        appendf(text, "%s\n", header.style.c_str());
    drain();
}

void Recorder::beginPass(double clockSeconds)
{
    if (!isOpen())
        return;
    if (pending.open)
        closeBlock(pending); // its successor never read the cursor
    if (current.open)
        std::swap(pending, current);

    // The frame time whose addition to the replay's clock gives this reading once rounded to
    // float, as the loop rounds it.
    const float reading = static_cast<float>(clockSeconds);
    double frameTimeMs = std::max(0.0, (static_cast<double>(reading) - replayClock) * 1000.0);
    for (int nudge = 0; nudge < 64 && static_cast<float>(replayClock + frameTimeMs / 1000.0) != reading; ++nudge) {
        const bool low = static_cast<float>(replayClock + frameTimeMs / 1000.0) < reading;
        frameTimeMs = std::nextafter(frameTimeMs, low ? HUGE_VAL : 0.0);
    }
    replayClock += frameTimeMs / 1000.0;
    lastReading = reading;

    current.open = true;
    current.frameTimeMs = frameTimeMs;
    current.lines.clear();
    // Commands run between the last pass and this one: before this pass's run.
    current.lines += commands;
    commands.clear();
    ++passCount;
    flushIfDue(clockSeconds);
}

void Recorder::cursorRead(double x, double y)
{
    if (!isOpen() || (x == cursorX && y == cursorY)) {
        if (pending.open)
            closeBlock(pending);
        return;
    }
    cursorX = x;
    cursorY = y;
    if (pending.open) {
        append(pending, "cursor %.17g %.17g\n", x, y);
        closeBlock(pending);
    } else {
        // The first pass: a cursor before the first run is where the replay's cursor starts.
        appendf(text, "cursor %.17g %.17g\n", x, y);
    }
}

void Recorder::padRead(const GamepadState& pad)
{
    if (!isOpen())
        return;
    std::string lines;
    char line[96];
    for (std::size_t i = 0; i < pad.axes.size(); ++i) {
        if (pad.axes[i] != padWritten.axes[i]) {
            std::snprintf(line, sizeof line, "pad axis %zu %.9g\n", i, static_cast<double>(pad.axes[i]));
            lines += line;
        }
    }
    for (std::size_t i = 0; i < pad.buttons.size(); ++i) {
        if (pad.buttons[i] != padWritten.buttons[i]) {
            std::snprintf(line, sizeof line, "pad button %zu %s\n", i, pad.buttons[i] ? "press" : "release");
            lines += line;
        }
    }
    padWritten.axes = pad.axes;
    padWritten.buttons = pad.buttons;
    if (lines.empty())
        return;
    if (pending.open)
        pending.lines += lines;
    else
        text += lines; // the first pass: where the replay's pad starts
}

void Recorder::key(int code, int action)
{
    const std::string& name = keyNameForCode(code);
    // Repeats change nothing in the game and have no script command.
    if (!isOpen() || name.empty() || (action != GLFW_PRESS && action != GLFW_RELEASE))
        return;
    append(current, action == GLFW_PRESS ? "press %s\n" : "release %s\n", name.c_str());
}

void Recorder::button(int button, int action)
{
    if (!isOpen() || (button != GLFW_MOUSE_BUTTON_LEFT && button != GLFW_MOUSE_BUTTON_RIGHT))
        return;
    append(current, "button %s %s\n", button == GLFW_MOUSE_BUTTON_LEFT ? "left" : "right",
           action == GLFW_PRESS ? "press" : "release");
}

void Recorder::scroll(double dy)
{
    if (isOpen())
        append(current, "scroll %.17g\n", dy);
}

void Recorder::resize(int width, int height)
{
    if (isOpen())
        append(current, "resize %d %d\n", width, height);
}

void Recorder::focus(bool focused)
{
    if (isOpen())
        append(current, focused ? "focus in\n" : "focus out\n");
}

void Recorder::command(const std::string& line)
{
    if (isOpen())
        commands += line + "\n";
}

void Recorder::finish(const std::string& stateLine)
{
    if (!isOpen())
        return;
    if (pending.open)
        closeBlock(pending);
    if (current.open)
        closeBlock(current);
    writeRun();
    text += "state\n# " + stateLine + "\n"; // longer than a formatted line may be
    drain();
    if (file)
        std::fclose(file);
    file = nullptr;
}

std::string Recorder::snapshot(const std::string& stateLine) const
{
    std::string out = text;
    Tail end = tail;
    for (const Block* block : {&pending, &current}) {
        if (block->open)
            closeBlockInto(*block, out, end);
    }
    writeRunInto(out, end);
    out += "state\n# " + stateLine + "\n";
    return out;
}

void Recorder::closeBlockInto(const Block& block, std::string& out, Tail& tail)
{
    const bool newFrameTime = block.frameTimeMs != tail.writtenFrameTimeMs;
    if (!newFrameTime && block.lines.empty()) {
        ++tail.runLength;
        return;
    }
    // Events are queued before the run whose first pass delivers them.
    writeRunInto(out, tail);
    if (newFrameTime) {
        appendf(out, "frametime %.17g\n", block.frameTimeMs);
        tail.writtenFrameTimeMs = block.frameTimeMs;
    }
    out += block.lines;
    tail.runLength = 1;
}

void Recorder::writeRunInto(std::string& out, Tail& tail)
{
    if (tail.runLength > 0)
        appendf(out, "run %ld\n", tail.runLength);
    tail.runLength = 0;
}

void Recorder::closeBlock(Block& block)
{
    block.open = false;
    closeBlockInto(block, text, tail);
}

void Recorder::writeRun()
{
    writeRunInto(text, tail);
}

// Hands what is written to the file; in memory it all stays.
void Recorder::drain()
{
    if (!file || text.empty())
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    text.clear();
}

void Recorder::flushIfDue(double clockSeconds)
{
    if (clockSeconds - lastFlush < kFlushIntervalSeconds)
        return;
    writeRun();
    drain();
    lastFlush = clockSeconds;
}

void Recorder::append(Block& block, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vappendf(block.lines, format, args);
    va_end(args);
}
