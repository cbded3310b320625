#pragma once
// One level of the level select: Play, and the kept runs to watch (the player's best, the
// author's), each offered only when the level has it.

#include <utility>

#include "ui/MenuHost.h"
#include "ui/Screen.h"

class LevelScreen : public Screen {
public:
    explicit LevelScreen(LevelChoice level) : level_(std::move(level)) {}

    const char* name() const override { return "level"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;

private:
    LevelChoice level_;
};

// What the level select shows of a level: the best medal, time and most carrots (its screen shows
// the author's time beside Watch the author's run).
std::string standingText(const LevelChoice& level);
// The same for one of the player's own levels, with its author time or "not proven" (or that it
// cannot be played).
std::string ownStandingText(const LevelChoice& level);
