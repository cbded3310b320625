#pragma once
// A level's author run: the run its maker kept beside the level file as NAME.author.kesto, a
// kesto-script recording (keys only) that replays to a win, with the ghost track of the win at
// its end. Its time is the level's author time; where the player has no best run yet, it is the
// ghost to race.

#include <string>

struct AuthorRun {
    long steps = 0;   // the author time in fixed steps of 1/60 s
    std::string text; // the whole file
};

// "assets/levels/lake.txt" -> "assets/levels/lake.author.kesto".
std::string authorRunPath(const std::string& levelPath);

// Reads the author run of the level file at levelPath (from the data folder). False when there
// is none, or it holds no ghost track to take the time from.
bool readAuthorRun(const std::string& levelPath, AuthorRun& run);
