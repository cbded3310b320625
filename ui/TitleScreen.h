#pragma once
// The first screen of the game: its name over the level, and Play, Levels, Options, Quit.

#include "ui/Screen.h"

class TitleScreen : public Screen {
public:
    // The medals won, counted as the screen opens.
    TitleScreen();

    const char* name() const override { return "title"; }
    std::string heading() const override { return ""; }
    std::vector<MenuEntry> entries() override;
    MenuText escapeHint() const override { return MenuText::HintQuit; }
    bool isTitle() const override { return true; }

private:
    std::string medals_; // "12 of 32 medals"; "" when no level has medals
};
