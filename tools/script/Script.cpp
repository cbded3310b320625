#include "tools/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include <GLFW/glfw3.h>

namespace {

const std::map<std::string, int>& keyNames()
{
    static const std::map<std::string, int> names = [] {
        std::map<std::string, int> table{
            {"SPACE", GLFW_KEY_SPACE},
            {"APOSTROPHE", GLFW_KEY_APOSTROPHE},
            {"COMMA", GLFW_KEY_COMMA},
            {"MINUS", GLFW_KEY_MINUS},
            {"PERIOD", GLFW_KEY_PERIOD},
            {"SLASH", GLFW_KEY_SLASH},
            {"SEMICOLON", GLFW_KEY_SEMICOLON},
            {"EQUAL", GLFW_KEY_EQUAL},
            {"LEFT_BRACKET", GLFW_KEY_LEFT_BRACKET},
            {"BACKSLASH", GLFW_KEY_BACKSLASH},
            {"RIGHT_BRACKET", GLFW_KEY_RIGHT_BRACKET},
            {"GRAVE_ACCENT", GLFW_KEY_GRAVE_ACCENT},
            {"WORLD_1", GLFW_KEY_WORLD_1},
            {"WORLD_2", GLFW_KEY_WORLD_2},
            {"ESCAPE", GLFW_KEY_ESCAPE},
            {"ENTER", GLFW_KEY_ENTER},
            {"TAB", GLFW_KEY_TAB},
            {"BACKSPACE", GLFW_KEY_BACKSPACE},
            {"INSERT", GLFW_KEY_INSERT},
            {"DELETE", GLFW_KEY_DELETE},
            {"RIGHT", GLFW_KEY_RIGHT},
            {"LEFT", GLFW_KEY_LEFT},
            {"DOWN", GLFW_KEY_DOWN},
            {"UP", GLFW_KEY_UP},
            {"PAGE_UP", GLFW_KEY_PAGE_UP},
            {"PAGE_DOWN", GLFW_KEY_PAGE_DOWN},
            {"HOME", GLFW_KEY_HOME},
            {"END", GLFW_KEY_END},
            {"CAPS_LOCK", GLFW_KEY_CAPS_LOCK},
            {"SCROLL_LOCK", GLFW_KEY_SCROLL_LOCK},
            {"NUM_LOCK", GLFW_KEY_NUM_LOCK},
            {"PRINT_SCREEN", GLFW_KEY_PRINT_SCREEN},
            {"PAUSE", GLFW_KEY_PAUSE},
            {"KP_DECIMAL", GLFW_KEY_KP_DECIMAL},
            {"KP_DIVIDE", GLFW_KEY_KP_DIVIDE},
            {"KP_MULTIPLY", GLFW_KEY_KP_MULTIPLY},
            {"KP_SUBTRACT", GLFW_KEY_KP_SUBTRACT},
            {"KP_ADD", GLFW_KEY_KP_ADD},
            {"KP_ENTER", GLFW_KEY_KP_ENTER},
            {"KP_EQUAL", GLFW_KEY_KP_EQUAL},
            {"LEFT_SHIFT", GLFW_KEY_LEFT_SHIFT},
            {"LEFT_CONTROL", GLFW_KEY_LEFT_CONTROL},
            {"LEFT_ALT", GLFW_KEY_LEFT_ALT},
            {"LEFT_SUPER", GLFW_KEY_LEFT_SUPER},
            {"RIGHT_SHIFT", GLFW_KEY_RIGHT_SHIFT},
            {"RIGHT_CONTROL", GLFW_KEY_RIGHT_CONTROL},
            {"RIGHT_ALT", GLFW_KEY_RIGHT_ALT},
            {"RIGHT_SUPER", GLFW_KEY_RIGHT_SUPER},
            {"MENU", GLFW_KEY_MENU},
        };
        for (int i = 0; i <= 9; ++i) {
            table[std::to_string(i)] = GLFW_KEY_0 + i;
            table["KP_" + std::to_string(i)] = GLFW_KEY_KP_0 + i;
        }
        for (char c = 'A'; c <= 'Z'; ++c)
            table[std::string(1, c)] = GLFW_KEY_A + (c - 'A');
        for (int i = 1; i <= 25; ++i)
            table["F" + std::to_string(i)] = GLFW_KEY_F1 + (i - 1);
        return table;
    }();
    return names;
}

bool parseNumber(const std::string& token, double& value)
{
    if (token.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(token.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

bool parseCount(const std::string& token, long& value)
{
    if (token.empty() || token[0] == '-' || token[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(token.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

struct Syntax {
    ScriptCommand::Kind kind;
    std::size_t arguments;
    const char* usage;
};

const std::map<std::string, Syntax>& syntaxTable()
{
    using K = ScriptCommand::Kind;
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
    };
    return table;
}

// Fills command from the tokens after the command word; returns a reason when they do not fit.
std::string parseArguments(ScriptCommand& command, const std::vector<std::string>& args)
{
    using K = ScriptCommand::Kind;
    switch (command.kind) {
    case K::FrameTime:
        if (!parseNumber(args[0], command.values[0]) || command.values[0] < 0.0)
            return "frame time must be a number of milliseconds, 0 or more";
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
    case K::Cursor:
    case K::Scroll:
    case K::Teleport:
    case K::Lives:
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!parseNumber(args[i], command.values[i]))
                return "'" + args[i] + "' is not a number";
        }
        return "";
    case K::Screenshot:
    case K::Find:
        command.text = args[0];
        return "";
    case K::State:
    case K::Quit:
    case K::GlErrors:
    case K::SoundClock:
        return "";
    }
    return "";
}

} // namespace

int keyCodeForName(const std::string& name)
{
    const auto it = keyNames().find(name);
    return it == keyNames().end() ? -1 : it->second;
}

bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error)
{
    commands.clear();
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;)
            tokens.push_back(token);
        if (tokens.empty())
            continue;

        const auto syntax = syntaxTable().find(tokens[0]);
        if (syntax == syntaxTable().end()) {
            error = "line " + std::to_string(line) + ": unknown command '" + tokens[0] + "'";
            return false;
        }
        if (tokens.size() - 1 != syntax->second.arguments) {
            error = "line " + std::to_string(line) + ": expected '" + syntax->second.usage + "'";
            return false;
        }
        ScriptCommand command;
        command.kind = syntax->second.kind;
        command.line = line;
        const std::string reason = parseArguments(command, {tokens.begin() + 1, tokens.end()});
        if (!reason.empty()) {
            error = "line " + std::to_string(line) + ": " + reason;
            return false;
        }
        commands.push_back(std::move(command));
    }

    // A screenshot shows the last frame of the run before it; only that frame is read back.
    ScriptCommand* lastRun = nullptr;
    for (ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::Run)
            lastRun = &command;
        else if (command.kind == ScriptCommand::Kind::Screenshot && lastRun)
            lastRun->captureLastFrame = true;
    }
    return true;
}
