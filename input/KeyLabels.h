#pragma once
// Keys as the player reads them on screen (the menus, the controls table), in the player's
// language; settings and scripts keep the names of KeyNames.h.

#include <string>

#include "input/Controls.h"

// A letter, digit or F-key as printed on the key; any other key the player is likely to bind by
// its name in the player's language ("Leertaste", "Échap"); the rest by their script names; ""
// for none.
std::string keyLabel(int code);

// An action's keys as bound, so written: "W / Up arrow".
std::string keyLabels(const KeyBindings& bindings, Action action);
