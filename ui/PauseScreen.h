#pragma once
// The pause menu: Resume, Restart, Levels, Options, Quit to title, over the held world.

#include "ui/Screen.h"

class PauseScreen : public Screen {
public:
    const char* name() const override { return "paused"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
    MenuText escapeHint() const override { return MenuText::HintResume; }
    // "P: resume", with the pause key as bound.
    std::string note() const override;
};
