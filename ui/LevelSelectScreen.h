#pragma once
// Every level of the level order with its title and the player's best time; choosing one
// starts it. All levels are open from the start.

#include "ui/MenuHost.h"
#include "ui/Screen.h"

class LevelSelectScreen : public Screen {
public:
    // The levels and their best times as they are when the screen opens.
    LevelSelectScreen();

    const char* name() const override { return "levels"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;

private:
    std::vector<LevelChoice> levels_;
};
