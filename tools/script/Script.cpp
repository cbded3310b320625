/*
 * Turns the text of a script into a list of commands whose argument counts and limits have been
 * checked. parseScript takes one line at a time, cuts the comment, splits the rest into words,
 * looks the first word up in a table of kinds and argument counts, and lets parseArguments fill in
 * the command. Lines starting with "pad" or "style" skip the table, because their arguments vary
 * in form or number. The argument parsers return a reason, empty when all is well; parseScript
 * puts the line number before it and stops at the first one. Once all lines are read, a last pass
 * marks the runs whose final frame a screenshot needs.
 */
#include "tools/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

#include <GLFW/glfw3.h>

#include "input/KeyNames.h"
#include "play/ControlStyle.h"
#include "play/Feel.h"

namespace {

// The whole token must be a finite number: "12abc" fails because strtod stops at the 'a'. value is
// written even when the result is false, so callers must go by the result.
bool parseNumber(const std::string& token, double& value)
{
    // strtod would stop at once on an empty token, with end on the terminator, and it would pass
    // as 0.
    if (token.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a leftover value would reject a
    // good number.
    errno = 0;
    value = std::strtod(token.c_str(), &end);
    // errno catches "1e309"; isfinite catches "inf" and "nan", which strtod reads without an
    // error.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

// Positions, lives and wheel steps end up in floats: a number beyond a float's range would turn
// into an infinity there.
bool parseFloatNumber(const std::string& token, double& value)
{
    // "1e39" is a fine double but lies beyond the largest float, about 3.4e38, and is refused
    // here.
    return parseNumber(token, value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// A pass's frame time is worked off in fixed steps of a float accumulator. A recording may hold
// hours (the machine slept); from a few days on, subtracting a step no longer changes the sum, and
// the pass would never end.
constexpr double kMaxFrameTimeMs = 86400000.0;
// The loop keeps its clock as float seconds: from a day on a frame's length is lost in rounding.
constexpr double kMaxClockSeconds = 86400.0;
constexpr long kMaxResize = 32767;

// Reads a whole decimal number, 0 or more. Callers that need at least 1, or an upper limit, check
// that themselves.
bool parseCount(const std::string& token, long& value)
{
    // strtol would take a sign, so it is refused first; even "-0" and "+5" do not pass.
    if (token.empty() || token[0] == '-' || token[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(token.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// arguments is the exact number of words after the command word. parseScript checks it before
// calling parseArguments, which can therefore index its arguments without looking at their count.
struct Syntax {
    ScriptCommand::Kind kind;
    std::size_t arguments;
    const char* usage;
};

const std::map<std::string, Syntax>& syntaxTable()
{
    using K = ScriptCommand::Kind;
    // Built once, on the first call. A new command with a fixed number of arguments needs an entry
    // here and a case in parseArguments.
    static const std::map<std::string, Syntax> table{
        {"frametime", {K::FrameTime, 1, "frametime MS"}},
        {"run", {K::Run, 1, "run N"}},
        {"press", {K::Press, 1, "press KEY"}},
        {"release", {K::Release, 1, "release KEY"}},
        {"cursor", {K::Cursor, 2, "cursor X Y"}},
        {"button", {K::Button, 2, "button left|right press|release"}},
        {"scroll", {K::Scroll, 1, "scroll DY"}},
        {"teleport", {K::Teleport, 3, "teleport X Y Z"}},
        {"state", {K::State, 0, "state"}},
        {"screenshot", {K::Screenshot, 1, "screenshot FILE"}},
        {"quit", {K::Quit, 0, "quit"}},
        {"lives", {K::Lives, 1, "lives L"}},
        {"find", {K::Find, 1, "find NAME"}},
        {"glerrors", {K::GlErrors, 0, "glerrors"}},
        {"soundclock", {K::SoundClock, 0, "soundclock"}},
        {"sleep", {K::Sleep, 1, "sleep MS"}},
        {"clock", {K::Clock, 1, "clock SECONDS"}},
        {"camera", {K::Camera, 0, "camera"}},
        {"focus", {K::Focus, 1, "focus in|out"}},
        {"snowballs", {K::Snowballs, 0, "snowballs"}},
        {"level", {K::Level, 1, "level NAME"}},
        {"title", {K::Title, 0, "title"}},
        {"resize", {K::Resize, 2, "resize W H"}},
        {"language", {K::Language, 1, "language CODE"}},
        {"layout", {K::Layout, 0, "layout"}},
    };
    return table;
}

// "pad axis N VALUE" and "pad button N press|release": GLFW's gamepad numbering.
std::string parsePad(ScriptCommand& command, const std::vector<std::string>& args)
{
    const std::string usage = "expected 'pad axis N VALUE' or 'pad button N press|release'";
    // Both forms have three words after "pad", so this one check covers the indexing below.
    if (args.size() != 3)
        return usage;
    long index = 0;
    if (!parseCount(args[1], index))
        return "pad number must be a whole number, 0 or more";
    command.code = static_cast<int>(index);
    if (args[0] == "axis") {
        command.kind = ScriptCommand::Kind::PadAxis;
        // Only the upper end needs a check, as parseCount lets no negative number through.
        if (index > GLFW_GAMEPAD_AXIS_LAST)
            return "pad axis must be 0 to " + std::to_string(GLFW_GAMEPAD_AXIS_LAST);
        // parseNumber has already refused NaN, which would slip through both comparisons.
        if (!parseNumber(args[2], command.values[0]) || command.values[0] < -1.0 || command.values[0] > 1.0)
            return "pad axis value must be a number from -1 to 1";
        return "";
    }
    if (args[0] == "button") {
        command.kind = ScriptCommand::Kind::PadButton;
        if (index > GLFW_GAMEPAD_BUTTON_LAST)
            return "pad button must be 0 to " + std::to_string(GLFW_GAMEPAD_BUTTON_LAST);
        if (args[2] == "press")
            command.action = GLFW_PRESS;
        else if (args[2] == "release")
            command.action = GLFW_RELEASE;
        else
            return "unknown pad button action '" + args[2] + "'";
        return "";
    }
    return usage;
}

// "style classic" or "style follow [off|slow|normal [TUNING]]": the follow speed defaults to
// normal, the tuning to this build's.
std::string parseStyleLine(ScriptCommand& command, const std::vector<std::string>& args)
{
    const std::string usage = "expected 'style classic|follow [off|slow|normal [TUNING]]'";
    command.kind = ScriptCommand::Kind::Style;
    ControlStyle style = ControlStyle::Classic;
    // The count is tested before args[0] is read, and parseStyle fills in style for the checks
    // that follow.
    if (args.empty() || args.size() > 3 || !parseStyle(args[0], style))
        return usage;
    if (style == ControlStyle::Classic && args.size() > 1)
        return "the classic style takes no follow speed or tuning";
    // The style travels as its name, which the runner parses again, and the speed as an int that
    // it casts back to FollowSpeed.
    command.text = args[0];
    FollowSpeed speed = FollowSpeed::Normal;
    if (args.size() > 1 && !parseFollowSpeed(args[1], speed))
        return "unknown follow speed '" + args[1] + "' (off, slow or normal)";
    command.code = static_cast<int>(speed);
    // The default goes in first and a third word overwrites it: "style follow slow" keeps this
    // build's tuning, "style follow slow 3" stores 3. A tuning other than the build's is accepted
    // here; the runner reports it.
    command.count = kFeelTuning;
    if (args.size() > 2 && (!parseCount(args[2], command.count) || command.count < 1))
        return "the tuning is a whole number, 1 or more";
    return "";
}

// Fills command from the tokens after the command word; returns a reason when they do not fit.
std::string parseArguments(ScriptCommand& command, const std::vector<std::string>& args)
{
    using K = ScriptCommand::Kind;
    switch (command.kind) {
    case K::FrameTime:
        if (!parseNumber(args[0], command.values[0]) || command.values[0] < 0.0 || command.values[0] > kMaxFrameTimeMs)
            return "frame time must be a number of milliseconds, 0 to 86400000";
        return "";
    case K::Sleep:
        if (!parseNumber(args[0], command.values[0]) || command.values[0] < 0.0 || command.values[0] > 60000.0)
            return "sleep takes milliseconds, 0 to 60000";
        return "";
    case K::Run:
        if (!parseCount(args[0], command.count))
            return "pass count must be a whole number, 0 or more";
        return "";
    case K::Press:
    case K::Release:
        command.code = keyCodeForName(args[0]);
        if (command.code < 0)
            return "unknown key '" + args[0] + "'";
        return "";
    case K::Button:
        if (args[0] == "left")
            command.code = GLFW_MOUSE_BUTTON_LEFT;
        else if (args[0] == "right")
            command.code = GLFW_MOUSE_BUTTON_RIGHT;
        else
            return "unknown button '" + args[0] + "'";
        if (args[1] == "press")
            command.action = GLFW_PRESS;
        else if (args[1] == "release")
            command.action = GLFW_RELEASE;
        else
            return "unknown button action '" + args[1] + "'";
        return "";
    case K::Focus:
        if (args[0] != "in" && args[0] != "out")
            return "focus is 'in' or 'out'";
        command.action = args[0] == "in" ? 1 : 0;
        return "";
    case K::Clock:
        if (!parseNumber(args[0], command.values[0]) || command.values[0] < 0.0 || command.values[0] > kMaxClockSeconds)
            return "clock must be a number of seconds, 0 to 86400";
        return "";
    case K::Cursor:
    case K::Scroll:
    case K::Teleport:
    case K::Lives:
        // The table gives these commands one to three arguments and values has three slots, so a
        // longer command would need a larger array.
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Two checks for two messages: "abc" is not a number, while "1e39" is one but out of
            // range.
            if (!parseNumber(args[i], command.values[i]))
                return "'" + args[i] + "' is not a number";
            if (!parseFloatNumber(args[i], command.values[i]))
                return "'" + args[i] + "' is out of range";
        }
        return "";
    case K::Screenshot:
    case K::Find:
    case K::Level:
    case K::Language:
        // A name or path is a single word: the line was split at blanks and cut at '#', so it can
        // hold neither.
        command.text = args[0];
        return "";
    case K::Resize:
        // X11 sizes are 16-bit; the window system takes nothing larger.
        if (!parseCount(args[0], command.count) || !parseCount(args[1], command.height) || command.count < 1 ||
            command.height < 1 || command.count > kMaxResize || command.height > kMaxResize)
            return "resize takes a width and a height in pixels, 1 to " + std::to_string(kMaxResize);
        return "";
    case K::State:
    case K::Title:
    case K::Quit:
    case K::GlErrors:
    case K::Camera:
    case K::SoundClock:
    case K::Snowballs:
    case K::Layout:
        return "";
    case K::PadAxis:
    case K::PadButton:
        return parsePad(command, args);
    case K::Style:
        return parseStyleLine(command, args);
    }
    return "";
}

constexpr const char* kRecordingMark = "# kesto recording";
constexpr const char* kSettingsMark = "# settings: ";

bool startsWith(const std::string& text, const char* prefix)
{
    // rfind from position 0 can match only at the very start, so the rest of the text is not
    // searched.
    return text.rfind(prefix, 0) == 0;
}

// Header comments of a recording.
void readNotes(const std::string& text, int line, ScriptNotes& notes)
{
    // The mark counts on the first line only, and settings are read only after it, so a
    // hand-written script with a similar comment is not taken for a recording. If several settings
    // lines follow, the last one stands.
    if (line == 1 && startsWith(text, kRecordingMark))
        notes.recording = true;
    else if (notes.recording && startsWith(text, kSettingsMark))
        notes.recordedSettings = text.substr(std::string(kSettingsMark).size());
}

} // namespace

// commands is emptied first, but notes is only added to, so the caller should pass a fresh one.
// After a failure commands still holds the lines before the bad one.
bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error, ScriptNotes* notes)
{
    ScriptNotes ownNotes;
    // Notes are kept even when the caller wants none, because the test for a cut-off recording
    // below depends on them.
    ScriptNotes& info = notes ? *notes : ownNotes;
    commands.clear();
    bool ran = false;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // getline reaches the end of the input only on a line without a newline. In a recording
        // "run 1" may be the start of "run 120", so it is dropped; in other scripts such a last
        // line counts in full.
        if (in.eof() && info.recording) {
            info.warnings.push_back("line " + std::to_string(line) +
                                    ": the recording ends in the middle of this line; it is left out");
            break;
        }
        // Must come before the comment is cut off, since the marks are comments themselves.
        readNotes(text, line, info);
        // A '#' starts a comment even inside a word: "find a#b" looks for "a".
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        // A NUL byte would end a number or a file name early where it is handed on as C text.
        if (text.find('\0') != std::string::npos) {
            error = "line " + std::to_string(line) + ": a NUL byte in a command";
            return false;
        }
        // Splitting at whitespace also drops the carriage return of a Windows line end.
        std::istringstream words(text);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;)
            tokens.push_back(token);
        if (tokens.empty())
            continue;

        if (tokens[0] == "pad" || tokens[0] == "style") {
            ScriptCommand command;
            command.line = line;
            const std::vector<std::string> args(tokens.begin() + 1, tokens.end());
            const std::string reason = tokens[0] == "pad" ? parsePad(command, args) : parseStyleLine(command, args);
            if (!reason.empty()) {
                error = "line " + std::to_string(line) + ": " + reason;
                return false;
            }
            commands.push_back(std::move(command));
            continue;
        }
        const auto syntax = syntaxTable().find(tokens[0]);
        if (syntax == syntaxTable().end()) {
            error = "line " + std::to_string(line) + ": unknown command '" + tokens[0] + "'";
            return false;
        }
        // tokens is not empty here, so the subtraction cannot wrap. "cursor 10" has one argument
        // of two and gives "expected 'cursor X Y'".
        if (tokens.size() - 1 != syntax->second.arguments) {
            error = "line " + std::to_string(line) + ": expected '" + syntax->second.usage + "'";
            return false;
        }
        ScriptCommand command;
        command.kind = syntax->second.kind;
        command.line = line;
        std::string reason = parseArguments(command, {tokens.begin() + 1, tokens.end()});
        // The runner takes clock and title before start-up, so after a run they would have no
        // effect. Even "run 0" counts as a run.
        if (reason.empty() && command.kind == ScriptCommand::Kind::Clock && ran)
            reason = "clock must come before the first run";
        if (reason.empty() && command.kind == ScriptCommand::Kind::Title && ran)
            reason = "title must come before the first run";
        if (!reason.empty()) {
            error = "line " + std::to_string(line) + ": " + reason;
            return false;
        }
        ran = ran || command.kind == ScriptCommand::Kind::Run;
        commands.push_back(std::move(command));
    }

    // A screenshot shows the last frame of the run before it; only that frame is read back.
    ScriptCommand* lastRun = nullptr;
    // This waits until the list is complete because lastRun points into the vector, and adding
    // commands could move them. In "run 5", "run 3", "state", "screenshot A" only the second run
    // is marked; a screenshot before the first run marks nothing.
    for (ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::Run)
            lastRun = &command;
        else if (command.kind == ScriptCommand::Kind::Screenshot && lastRun)
            lastRun->captureLastFrame = true;
    }
    return true;
}
