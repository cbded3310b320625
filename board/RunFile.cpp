#include "board/RunFile.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "board/BoardLimits.h"
#include "tools/script/Script.h"

namespace {

using Kind = ScriptCommand::Kind;

// A pass works off at most a second of fixed steps, whatever its frame time says.
constexpr double kMaxPassGameSeconds = 1.0;

// What the game's recorder writes, and the menu and window commands a session may hold.
bool recorderWrites(Kind kind)
{
    switch (kind) {
    case Kind::FrameTime: case Kind::Run: case Kind::Press: case Kind::Release: case Kind::Cursor:
    case Kind::Button: case Kind::Scroll: case Kind::State: case Kind::Quit: case Kind::Clock:
    case Kind::PadAxis: case Kind::PadButton: case Kind::Focus: case Kind::Level: case Kind::Title:
    case Kind::Resize: case Kind::Style:
        return true;
    default:
        return false;
    }
}

const char* commandName(Kind kind)
{
    switch (kind) {
    case Kind::Teleport: return "teleport";
    case Kind::Lives: return "lives";
    case Kind::Screenshot: return "screenshot";
    case Kind::Sleep: return "sleep";
    case Kind::Language: return "language";
    default: return "a script command";
    }
}

RunFileCheck refused(std::string reason)
{
    RunFileCheck check;
    check.reason = std::move(reason);
    return check;
}

// Bytes a text file of the recorder never holds: NUL and the other control characters but tab,
// CR and LF.
bool looksLikeText(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\n' && c != '\r' && c != '\t';
    });
}

bool linesFit(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start > kMaxRunLineBytes)
            return false;
        start = end + 1;
    }
    return true;
}

// The level a "level" line names: a name, or the game's own path for it, as a recording made in
// the game writes it ("assets/levels/village.txt"); "" for any other path.
std::string levelNamed(const std::string& text)
{
    constexpr std::string_view kFolder = "assets/levels/";
    constexpr std::string_view kSuffix = ".txt";
    std::string name = text;
    if (name.size() > kFolder.size() + kSuffix.size() && name.starts_with(kFolder) && name.ends_with(kSuffix))
        name = name.substr(kFolder.size(), name.size() - kFolder.size() - kSuffix.size());
    return isLevelName(name) ? name : "";
}

} // namespace

bool isLevelName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxLevelNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}

RunFileCheck checkRunFile(const std::string& text)
{
    if (text.size() > kMaxRunBytes)
        return refused("the run file is larger than the board takes");
    if (text.empty())
        return refused("the run file is empty");
    if (!looksLikeText(text) || !linesFit(text))
        return refused("this is not a run file");
    // A recording whose last line has no end was cut off (the game died, or the file was cut).
    if (text.back() != '\n')
        return refused("the run file is cut short");

    std::istringstream in(text);
    std::vector<ScriptCommand> commands;
    std::string error;
    ScriptNotes notes;
    if (!parseScript(in, commands, error, &notes))
        return refused("the run file is damaged (" + error + ")");
    if (!notes.recording)
        return refused("this is not a recording the game made");

    RunFileCheck check;
    check.recordedSettings = notes.recordedSettings;
    double frameMs = kDefaultFrameTimeMs;
    bool ran = false;
    for (const ScriptCommand& command : commands) {
        if (command.kind == Kind::Teleport || command.kind == Kind::Lives)
            return refused(std::string("the run moves the rabbit by hand (") + commandName(command.kind) + ")");
        if (!recorderWrites(command.kind))
            return refused(std::string("the run holds a command no game records (") + commandName(command.kind) + ")");
        if (command.kind == Kind::Level) {
            const std::string level = levelNamed(command.text);
            if (level.empty())
                return refused("the run names a level outside the game's levels");
            if (!ran && check.level.empty())
                check.level = level;
        }
        if (command.kind == Kind::FrameTime)
            frameMs = command.values[0];
        if (command.kind == Kind::Run) {
            ran = true;
            check.passes += command.count;
            check.gameSeconds += static_cast<double>(command.count) * std::min(frameMs / 1000.0, kMaxPassGameSeconds);
            if (check.passes > kMaxRunPasses || check.gameSeconds > kMaxRunGameSeconds)
                return refused("the run is longer than the board replays");
        }
    }
    if (!ran)
        return refused("the run never finishes");
    check.ok = true;
    return check;
}
