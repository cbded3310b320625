#pragma once
// The game's side of the times board (README: "Running a board"): with sharing on, a new best is
// sent in the background, and the board's answer (the world rank, or why it refused the run)
// becomes a line of the finish panel; the game never waits for it. Without sharing nothing here
// opens a socket, starts a thread or makes the token. A board that cannot be reached is said once a
// session, and the game plays on as without one.

#include <string>

struct SharingSettings {
    bool on = false;
    std::string board;  // "http://127.0.0.1:8870"
    std::string player; // "" : a name made from the token ("Rabbit-3fa9")
    std::string dataFolder; // where the token is kept
};

void shareTimes(const SharingSettings& settings);

// A new best of level (its file's bytes levelText), steps, its run file: sent when sharing is on.
void sendBest(const std::string& level, const std::string& levelText, long steps, const std::string& runText);

// The finish panel's line for the last run sent ("World rank 3 of 12", "Sending to the board...",
// the board's refusal), translated; "" when none was sent since the level started.
std::string sharedRunLine();
// Waits up to ms of wall time for the board's answer to the last run sent (kesto-script's
// "board" command): the line then, as sharedRunLine() gives it.
std::string awaitSharedAnswer(int ms);
// A new level or a restart: the line goes.
void forgetSharedRun();

// Lets the background sender go (at shut-down): a request in flight is left to time out.
void stopSharing();
