#pragma once
// The panel after a run: on a win the time, the best and the author's time and the carrots, then
// Next level, Retry and Levels; after a Gameover, Retry and Levels. Each entry shows its key.

#include "ui/Screen.h"

class RunEndScreen : public Screen {
public:
    explicit RunEndScreen(bool won) : won_(won) {}

    const char* name() const override { return won_ ? "won" : "gameover"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
    MenuText escapeHint() const override { return MenuText::HintPause; }
    std::vector<std::string> details() const override;
    bool won() const { return won_; }

private:
    bool won_;
};
