#pragma once
// The board's first look at a run file sent to it, before any replay: a kesto-script recording
// as the game keeps a best run, and nothing a recording never holds. A run that moves the rabbit
// by hand (teleport, lives), names a level by a path, writes files (screenshot) or waits on the
// wall clock (sleep) is refused here, as are a damaged or cut-off file and a run longer than the
// board replays.

#include <string>

struct RunFileCheck {
    bool ok = false;
    std::string reason;          // why not, as the game shows it
    std::string level;           // the level its first "level" line names ("" without one)
    double gameSeconds = 0;      // the game time its passes take
    long passes = 0;
    // The window it was recorded in ("width=800 height=800 fov=60 near=0.1 far=1000"), "" if
    // it names none.
    std::string recordedSettings;
};

RunFileCheck checkRunFile(const std::string& text);

// A level name as the board and the game's levels folder spell it: letters, digits, '_' and '-'.
bool isLevelName(const std::string& name);
