#pragma once
// Every level of the level order with its title and the player's best time; choosing one
// starts it. All levels are open from the start.

#include "ui/Screen.h"

class LevelSelectScreen : public Screen {
public:
    const char* name() const override { return "levels"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
};
