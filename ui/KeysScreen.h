#pragma once
// Every action of the controls table with its key; choosing one waits for the new key. A key
// another action has says so and changes nothing; Escape cancels the wait.

#include "input/Controls.h"
#include "ui/Screen.h"

class KeysScreen : public Screen {
public:
    const char* name() const override { return "keys"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
    std::string note() const override { return note_; }

    bool takeKey(int key) override;
    bool mayLeave() override;
    bool capturing() const override { return waiting_; }

private:
    void waitFor(Action action);

    bool waiting_ = false;
    Action action_ = Action::Forward;
    std::string note_;
};
