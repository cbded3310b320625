#pragma once
// The player's actions of the controls table with their keys (with the debug tools on, a Debug
// keys entry leads to the developer's switches, on a screen of the same kind); choosing one waits
// for the new key. A key another action has says so and changes nothing; Escape cancels the wait.

#include "input/Controls.h"
#include "ui/Screen.h"

class KeysScreen : public Screen {
public:
    explicit KeysScreen(bool debugKeys = false) : debugKeys_(debugKeys) {}

    const char* name() const override { return debugKeys_ ? "debug_keys" : "keys"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
    std::string note() const override { return note_; }

    bool takeKey(int key) override;
    bool mayLeave() override;
    bool capturing() const override { return waiting_; }

private:
    void waitFor(Action action);

    bool debugKeys_;
    bool waiting_ = false;
    Action action_ = Action::Forward;
    std::string note_;
};
