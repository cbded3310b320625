/*
 * Translates between key names and GLFW key codes through two maps, each built on first use and
 * then kept unchanged for the rest of the run. The name table is the single source: the reverse
 * map is derived from it, so a key added there works in both directions. Lookups are exact and
 * case-sensitive.
 */
#include "input/KeyNames.h"

#include <map>

#include <GLFW/glfw3.h>

namespace {

// A function-local static rather than a global, so the table is ready even if another file's
// static initialiser asks for a key.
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
        // Relies on GLFW numbering the digits consecutively, on the main row and on the keypad:
        // "7" is GLFW_KEY_0 + 7. The letters and F-keys below rely on the same.
        for (int i = 0; i <= 9; ++i) {
            table[std::to_string(i)] = GLFW_KEY_0 + i;
            table["KP_" + std::to_string(i)] = GLFW_KEY_KP_0 + i;
        }
        for (char c = 'A'; c <= 'Z'; ++c)
            table[std::string(1, c)] = GLFW_KEY_A + (c - 'A');
        // Names start at 1 but offsets at 0, so "F5" is GLFW_KEY_F1 + 4.
        for (int i = 1; i <= 25; ++i)
            table["F" + std::to_string(i)] = GLFW_KEY_F1 + (i - 1);
        return table;
    }();
    return names;
}

// Inverts keyNames(). Each code must have just one name there: with two, the alphabetically later
// one would overwrite the other. This is why RETURN is handled in keyCodeForName instead of being
// a table entry, as it would replace ENTER.
const std::map<int, std::string>& codeNames()
{
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> table;
        for (const auto& [name, code] : keyNames())
            table[code] = name;
        return table;
    }();
    return names;
}

} // namespace

int keyCodeForName(const std::string& name)
{
    // What the key says on most keyboards; GLFW (and so every name written back) calls it ENTER.
    if (name == "RETURN")
        return GLFW_KEY_ENTER;
    const auto it = keyNames().find(name);
    return it == keyNames().end() ? -1 : it->second;
}

// Returns a reference into the static map, or to the static empty string, so the result stays
// valid after the call.
const std::string& keyNameForCode(int code)
{
    static const std::string none;
    const auto it = codeNames().find(code);
    return it == codeNames().end() ? none : it->second;
}

