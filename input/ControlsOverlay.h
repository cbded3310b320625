#pragma once
// What the HUD says about the controls: the "F1: controls" hint of the first seconds and the
// controls table that F1 shows over the game, both with the keys as bound.

#include <string>
#include <vector>

struct KeyBindings;

// One line of the controls table.
struct ControlsLine {
    std::string keys; // "W / UP"
    std::string pad;  // "left stick", "A", or empty
    std::string what;
};

// The table as F1 shows it: one line per player's action, in the order of the action table; with
// debugTools the developer's switches follow them.
std::vector<ControlsLine> controlsTable(const KeyBindings& bindings, bool debugTools = false);

// "F1: controls" (with the help key as bound).
std::string controlsHintText(const KeyBindings& bindings);

void drawControlsHint(const KeyBindings& bindings);
void drawControlsOverlay(const KeyBindings& bindings, bool debugTools);
