#include "input/Controls.h"

#include <cctype>
#include <cstring>
#include <iostream>

#include <GLFW/glfw3.h>
#include <INIReader.h>

#include "input/KeyNames.h"

namespace {

constexpr const char* kKeysSection = "keys";

constexpr bool rowsFollowTheEnum()
{
    for (int i = 0; i < kActionCount; ++i) {
        if (static_cast<int>(kActionRows[static_cast<std::size_t>(i)].action) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEnum(), "kActionRows lists the actions in the order of the enum");

std::size_t index(Action action)
{
    return static_cast<std::size_t>(action);
}

int keyCode(const char* name)
{
    return *name ? keyCodeForName(name) : -1;
}

std::string upperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void warnKey(const ActionRow& row, const std::string& found, const std::string& why)
{
    std::cout << "WARNING: settings [" << kKeysSection << "] " << row.setting << " = " << found << " " << why
              << ", using " << row.key << std::endl;
}

// Another action (than self) whose own key is key; -1 for none.
int ownerOf(const KeyBindings& bindings, int key, int self)
{
    for (int i = 0; i < kActionCount; ++i) {
        if (i != self && bindings.keys[static_cast<std::size_t>(i)] == key)
            return i;
    }
    return -1;
}

// Spare keys (the arrows) give way to any action bound to them.
void dropClaimedSpares(KeyBindings& bindings)
{
    for (int i = 0; i < kActionCount; ++i) {
        int& spare = bindings.spare[static_cast<std::size_t>(i)];
        if (spare >= 0 && ownerOf(bindings, spare, -1) >= 0)
            spare = -1;
    }
}

} // namespace

const ActionRow& actionRow(Action action)
{
    return kActionRows[index(action)];
}

bool KeyBindings::actionForKey(int key, Action& action) const
{
    if (key < 0)
        return false;
    for (int i = 0; i < kActionCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (keys[n] == key || spare[n] == key) {
            action = kActionRows[n].action;
            return true;
        }
    }
    return false;
}

std::string KeyBindings::keyText(Action action) const
{
    std::string text = keyNameForCode(keys[index(action)]);
    const int second = spare[index(action)];
    if (second >= 0)
        text += " / " + keyNameForCode(second);
    return text;
}

KeyBindings defaultKeyBindings()
{
    KeyBindings bindings;
    for (int i = 0; i < kActionCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        bindings.keys[n] = keyCode(kActionRows[n].key);
        bindings.spare[n] = keyCode(kActionRows[n].spareKey);
    }
    return bindings;
}

KeyBindings readKeyBindings(const INIReader& reader)
{
    KeyBindings bindings = defaultKeyBindings();
    std::array<bool, kActionCount> chosen{}; // bound by the file, not by default
    std::array<std::string, kActionCount> written;
    for (int i = 0; i < kActionCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const ActionRow& row = kActionRows[n];
        written[n] = reader.Get(kKeysSection, row.setting, "");
        if (written[n].empty())
            continue;
        const int key = keyCodeForName(upperCase(written[n]));
        if (key < 0) {
            warnKey(row, written[n], "is not a key name");
            continue;
        }
        bindings.keys[n] = key;
        chosen[n] = true;
    }
    // A key given to two actions stays with the one that had it first: an action on its default,
    // or an earlier action of the file. Each refused action goes back to its default, which may
    // in turn be taken by an action of the file; that one gives way in the next round.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < kActionCount; ++i) {
            const auto n = static_cast<std::size_t>(i);
            if (!chosen[n])
                continue;
            const int other = ownerOf(bindings, bindings.keys[n], i);
            if (other < 0 || (chosen[static_cast<std::size_t>(other)] && other > i))
                continue;
            warnKey(kActionRows[n], written[n],
                    std::string("is already the key of ") + kActionRows[static_cast<std::size_t>(other)].setting);
            bindings.keys[n] = keyCode(kActionRows[n].key);
            chosen[n] = false;
            changed = true;
        }
    }
    dropClaimedSpares(bindings);
    return bindings;
}

int bindKey(KeyBindings& bindings, Action action, int key)
{
    const int self = static_cast<int>(action);
    const int other = ownerOf(bindings, key, self);
    if (other >= 0)
        return other;
    bindings.keys[index(action)] = key;
    // Spares come back where their key is free again, and give way where it is taken.
    const KeyBindings defaults = defaultKeyBindings();
    bindings.spare = defaults.spare;
    dropClaimedSpares(bindings);
    return -1;
}

int padButtonOf(const ActionRow& row)
{
    struct Named {
        const char* name;
        int button;
    };
    static constexpr Named kButtons[] = {
        {"A", GLFW_GAMEPAD_BUTTON_A},         {"B", GLFW_GAMEPAD_BUTTON_B},
        {"X", GLFW_GAMEPAD_BUTTON_X},         {"Y", GLFW_GAMEPAD_BUTTON_Y},
        {"Back", GLFW_GAMEPAD_BUTTON_BACK},   {"Start", GLFW_GAMEPAD_BUTTON_START},
        {"right stick click", GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
    };
    for (const Named& named : kButtons) {
        if (std::strcmp(row.pad, named.name) == 0)
            return named.button;
    }
    return -1;
}
