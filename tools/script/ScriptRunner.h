#pragma once
// Runs a parsed script against the real game: the same start-up, level, main loop and frame
// pass, with the clock, the input events and the cursor taken from the script.

#include <string>
#include <vector>

#include "tools/script/Script.h"

struct RunOptions {
    // Pace the passes to their frame times on the wall clock, so a person can watch the run.
    bool watch = false;
    // Keep records (and the best run with its recording) in this folder; none are kept without.
    std::string recordsFolder;
    // No window, even where a display is set: an OpenGL context of its own (platform/GameWindow.h).
    bool headless = false;
    ScriptNotes notes;
};

// Returns the process exit status: 0 after a normal shutdown, 1 when the game could not start.
int runScript(const std::vector<ScriptCommand>& commands, const RunOptions& options = {});
