#pragma once
// Every level of the level order with its title and what the player has won there; choosing one
// opens its screen (play, watch its runs). All levels are open from the start.

#include "ui/MenuHost.h"
#include "ui/Screen.h"

class LevelSelectScreen : public Screen {
public:
    // The levels and their best times as they are when the screen opens.
    LevelSelectScreen();

    const char* name() const override { return "levels"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
    // With more than one set: LEFT / RIGHT show the next one.
    std::string note() const override;

private:
    // The sets' titles in order, and the one shown.
    std::vector<std::string> sets_;
    std::size_t shown_ = 0;
    std::vector<LevelChoice> levels_;

    void showNextSet(int direction);
    // The level the focus is on, in the set shown; nullptr on Back.
    const LevelChoice* focusedLevel() const;
};
