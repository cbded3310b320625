#pragma once
// One screen of the menus (the title, the level select, the options, the keys, the pause menu):
// a heading, a list of entries and a note. The entries come from each screen's table; Menus moves
// the focus among them, draws them and hands them the player's choices.

#include <functional>
#include <string>
#include <vector>

#include "ui/MenuText.h"

struct MenuEntry {
    std::string item;  // the state line's item=: a settings key, a level's name, "play", ...
    std::string label;
    std::string value; // shown at the right of the label; "" for none
    std::function<void()> choose;  // RETURN, SPACE, the pad's A, a click; empty: nothing
    std::function<void(int)> step; // LEFT (-1) or RIGHT (+1); empty: nothing
};

class Screen {
public:
    virtual ~Screen() = default;

    // The state line's screen=.
    virtual const char* name() const = 0;
    virtual std::string heading() const = 0;
    // Built anew for every use: the values shown follow the settings as they are now.
    virtual std::vector<MenuEntry> entries() = 0;
    // A line under the entries; "" for none.
    virtual std::string note() const { return ""; }
    // Lines between the heading and the entries (the after-run panel's times); none by default.
    virtual std::vector<std::string> details() const { return {}; }
    // The title screen shows the game's name large above its entries and hides the HUD.
    virtual bool isTitle() const { return false; }

    // Any key, before the menu keys: true when the screen took it (the key screen, while it
    // waits for the new key of an action, takes every key).
    virtual bool takeKey(int /*key*/) { return false; }
    // Escape or the pad's B: true when the screen may close; false when it only stopped
    // something of its own (a wait for a key).
    virtual bool mayLeave() { return true; }
    // What Escape does here, for the hint row: back by default.
    virtual MenuText escapeHint() const { return MenuText::HintBack; }
    // While true, the pointer and the menu keys leave the screen alone.
    virtual bool capturing() const { return false; }

    int focus = 0; // the focused entry
};
