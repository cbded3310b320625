/*
 * Turns key codes into on-screen text. A code found in the table gives its label, translated by tr
 * at each call, so a language change shows the next time a label is built; other codes fall back
 * to the script names. keyLabels builds on keyLabel to join an action's main and spare keys.
 */
#include "input/KeyLabels.h"

#include <GLFW/glfw3.h>

#include "input/KeyNames.h"
#include "locale/Translation.h"

namespace {

// The named keys a player is likely to bind, as a keyboard labels them; the rest keep their
// scripts' names.
struct KeyLabel {
    int code;
    const char* label;
};
constexpr KeyLabel kKeyLabels[] = {
    {GLFW_KEY_SPACE, translatable("Space")},
    {GLFW_KEY_ESCAPE, translatable("Esc")},
    {GLFW_KEY_ENTER, translatable("Enter")},
    {GLFW_KEY_TAB, translatable("Tab")},
    {GLFW_KEY_BACKSPACE, translatable("Backspace")},
    {GLFW_KEY_UP, translatable("Up arrow")},
    {GLFW_KEY_DOWN, translatable("Down arrow")},
    {GLFW_KEY_LEFT, translatable("Left arrow")},
    {GLFW_KEY_RIGHT, translatable("Right arrow")},
    {GLFW_KEY_LEFT_SHIFT, translatable("Left Shift")},
    {GLFW_KEY_RIGHT_SHIFT, translatable("Right Shift")},
    {GLFW_KEY_LEFT_CONTROL, translatable("Left Ctrl")},
    {GLFW_KEY_RIGHT_CONTROL, translatable("Right Ctrl")},
    {GLFW_KEY_LEFT_ALT, translatable("Alt")},
    {GLFW_KEY_INSERT, translatable("Insert")},
    {GLFW_KEY_DELETE, translatable("Delete")},
    {GLFW_KEY_HOME, translatable("Home")},
    {GLFW_KEY_END, translatable("End")},
    {GLFW_KEY_PAGE_UP, translatable("Page Up")},
    {GLFW_KEY_PAGE_DOWN, translatable("Page Down")},
};

} // namespace

std::string keyLabel(int code)
{
    for (const KeyLabel& known : kKeyLabels) {
        if (known.code == code)
            return tr(known.label);
    }
    // Letters, digits and F-keys end up here, as their script names already read like the key. A
    // code without a name, such as -1, gives an empty string.
    return keyNameForCode(code);
}

std::string keyLabels(const KeyBindings& bindings, Action action)
{
    const auto n = static_cast<std::size_t>(action);
    std::string text = keyLabel(bindings.keys[n]);
    // A negative spare means no second key, so the separator is left out as well.
    if (bindings.spare[n] >= 0)
        text += " / " + keyLabel(bindings.spare[n]);
    return text;
}
