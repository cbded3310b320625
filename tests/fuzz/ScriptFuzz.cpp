// libFuzzer target: arbitrary bytes as a kesto-script file or a recording (cut anywhere). An
// accepted script must hold only what the runner can act on: keys, buttons and pad numbers it can
// index, numbers that stay finite in the floats the game keeps, frame times and a start clock the
// fixed step can work through, and a frame read back only for a run before a screenshot.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "app/FixedStep.h"
#include "input/KeyNames.h"
#include "tools/script/Script.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool finiteAsFloat(double value)
{
    return std::isfinite(static_cast<float>(value));
}

// The loop turns a pass's frame time into fixed steps; the first pass also takes the start clock
// as its frame (the runner's clock starts there, the loop's float clock one frame later).
void requireSteppable(double frameTimeMs)
{
    require(finiteAsFloat(frameTimeMs));
    float accumulator = 0.0f;
    takeFixedSteps(accumulator, static_cast<float>(frameTimeMs));
    takeFixedSteps(accumulator, static_cast<float>(frameTimeMs));
    require(accumulator >= 0.0f && accumulator < kFixedStepMs);
}

void check(const ScriptCommand& command, bool& screenshotAfter)
{
    using K = ScriptCommand::Kind;
    require(command.line > 0);
    switch (command.kind) {
    case K::Press:
    case K::Release:
        require(!keyNameForCode(command.code).empty());
        break;
    case K::Button:
        require(command.code == GLFW_MOUSE_BUTTON_LEFT || command.code == GLFW_MOUSE_BUTTON_RIGHT);
        require(command.action == GLFW_PRESS || command.action == GLFW_RELEASE);
        break;
    case K::PadAxis:
        require(command.code >= 0 && command.code <= GLFW_GAMEPAD_AXIS_LAST);
        require(command.values[0] >= -1.0 && command.values[0] <= 1.0);
        break;
    case K::PadButton:
        require(command.code >= 0 && command.code <= GLFW_GAMEPAD_BUTTON_LAST);
        require(command.action == GLFW_PRESS || command.action == GLFW_RELEASE);
        break;
    case K::Style:
        // A style the game plays, a follow speed it knows, a tuning it can name.
        require(command.text == "classic" || command.text == "follow");
        require(command.code >= 0 && command.code <= 2);
        require(command.count >= 1);
        break;
    case K::FrameTime:
        require(command.values[0] >= 0.0);
        requireSteppable(command.values[0]);
        break;
    case K::Clock: {
        require(command.values[0] >= 0.0);
        // The loop keeps its clock as float seconds: the start must leave frames their length.
        const float start = static_cast<float>(command.values[0]);
        require(std::isfinite(start));
        require(static_cast<float>(command.values[0] + 1.0) - start >= 0.9f);
        break;
    }
    case K::Sleep:
        require(command.values[0] >= 0.0 && command.values[0] <= 60000.0);
        break;
    case K::Run:
        require(command.count >= 0);
        // Only the last run before a screenshot reads its frame back (commands are checked backwards).
        require(command.captureLastFrame == screenshotAfter);
        screenshotAfter = false;
        break;
    case K::Screenshot:
        screenshotAfter = true;
        [[fallthrough]];
    case K::Find:
    case K::Level:
        require(!command.text.empty());
        break;
    case K::Focus:
        require(command.action == 0 || command.action == 1);
        break;
    case K::Resize:
        // The window system's sizes are 16-bit.
        require(command.count >= 1 && command.count <= 32767 && command.height >= 1 && command.height <= 32767);
        break;
    case K::Cursor:
    case K::Scroll:
    case K::Teleport:
    case K::Lives:
        for (double value : command.values)
            require(finiteAsFloat(value));
        break;
    case K::State:
    case K::Quit:
    case K::GlErrors:
    case K::SoundClock:
    case K::Camera:
    case K::Snowballs:
    case K::Title:
    case K::Layout:
        break;
    case K::Language:
        require(!command.text.empty());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<ScriptCommand> commands;
    std::string error;
    ScriptNotes notes;
    if (!parseScript(in, commands, error, &notes)) {
        require(error.rfind("line ", 0) == 0); // every refusal names its line
        return 0;
    }
    require(error.empty());
    // A cut line is left out with exactly one warning, and only in a recording.
    require(notes.warnings.size() <= 1);
    require(notes.recording || notes.warnings.empty());
    // The lines of the input, for what each command was read from.
    std::vector<std::string> lines;
    std::istringstream again(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(again, line);)
        lines.push_back(line);
    int lastLine = 0;
    for (const ScriptCommand& command : commands) {
        require(command.line > lastLine && command.line <= static_cast<int>(lines.size()));
        lastLine = command.line;
        // Text after a NUL byte would be cut off where a number or a name is read as C text.
        const std::string& source = lines[static_cast<std::size_t>(command.line - 1)];
        require(source.substr(0, source.find('#')).find('\0') == std::string::npos);
    }
    bool screenshotAfter = false;
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        check(*it, screenshotAfter);
    return 0;
}
