#pragma once
// The menus: a stack of screens, the top one shown and steered. Input reaches the top screen
// only; Escape (or the pad's B) leaves it for the one below, and on the bottom one does what
// the game asks (quit on the title, resume on the pause menu).
//
// Layout units are NDC of the window's shape at start-up (see effects/Hud.h): the HUD's
// drawing squeezes them when the window changes shape, and pointAt takes the pointer in the
// same units.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Screen.h"
#include "ui/TitleName.h"

class MenuHost;

enum class MenuKey { Up, Down, Left, Right, Choose, Back };

// One entry's place on the screen, layout units.
struct EntryBox {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float baseline = 0.0f;
    bool contains(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

struct MenuLayout {
    float scale = 0.0f;     // of the entries' text
    float headingY = 0.0f;  // baseline of the heading
    float noteY = 0.0f;     // baseline of the note
    std::vector<float> detailYs; // baselines of the detail lines, under the heading
    float panelBottom = 0.0f;
    float panelTop = 0.0f;
    std::vector<EntryBox> boxes;
};

// Where the heading, the details, the entries and the note of a screen go: centred, one row each
// (the title's below the game's name). entries are the screen's own.
MenuLayout layOutMenu(Screen& screen, const std::vector<MenuEntry>& entries);

// The key hints under a screen: only those whose keys do something there.
std::string menuHint(Screen& screen, const std::vector<MenuEntry>& entries);

class Menus {
public:
    void open(std::unique_ptr<Screen> screen);
    // Leaves the top screen; on the bottom one runs leaveBottom instead.
    void back();
    void closeAll();

    bool isOpen() const { return !stack_.empty(); }
    Screen* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    Screen* bottom() const { return stack_.empty() ? nullptr : stack_.front().get(); }
    // The state line's screen= ("playing" with no menu) and item= ("-" with nothing focused).
    std::string screenName() const;
    std::string focusedItem() const;
    // The focused entry's value as shown, its spaces as '_' (one word of the state line); "-" for none.
    std::string focusedValue() const;

    // A key for the top screen's own use first (true when taken).
    bool takeKey(int key);
    void press(MenuKey key);
    // The pointer at (x, y), layout units: moved, it focuses the entry under it; clicked, it
    // chooses that entry (a value entry steps down left of its middle, up right of it).
    void pointAt(float x, float y, bool moved, bool clicked);

    void draw();
    // Deletes what drawing made (the title's name); while the GL context is still current.
    void release();

    // Escape on the bottom screen.
    std::function<void()> leaveBottom;

private:
    static void choose(const MenuEntry& entry);

    std::vector<std::unique_ptr<Screen>> stack_;
    // Screens closed while one of their own entries ran: dropped at the next input, not under it.
    std::vector<std::unique_ptr<Screen>> closed_;
    TitleName gameName_;
};

extern Menus menus;
extern MenuHost* menuHost;
