#pragma once
// The player's own levels: every NAME.txt in $XDG_DATA_HOME/kesto/levels/, the editor's and any
// dropped in from elsewhere, each with its proof beside it: NAME.author.kesto, the run its maker
// finished it with after the last change, which gives its author time as the shipped levels'
// runs do. Both are kept files (lock, fsync, rename, fsync of the folder): a save cut short leaves
// the old level or the new one, whole.

#include <string>
#include <vector>

struct PlayerLevel {
    std::string name;  // the file's name without ".txt"
    std::string path;  // the file, to play it by (`kesto --level PATH` takes the same)
    std::string title; // as the level gives it; its name when it has none or does not read
    std::string error; // the reader's first error as "NAME.txt:LINE: what is wrong"; "" when it reads
    bool proven = false; // its author run lies beside it
};

class LevelFolder {
public:
    // $XDG_DATA_HOME/kesto/levels, or "" when the player has no data folder.
    static std::string path();
    // Every level file of the folder, by name; broken ones too, with their error.
    static std::vector<PlayerLevel> list();
    // A name the folder may hold: 1 to 64 letters, digits, '-' and '_' (a file name on every
    // system, and never a path).
    static bool isName(const std::string& name);

    // Keeps text as NAME.txt. A text other than the one kept loses the proof first, so that a
    // save cut short never leaves a proof of another level. false with the reason.
    static bool save(const std::string& name, const std::string& text, std::string& error);
    // Keeps the run as NAME.author.kesto, the level's proof.
    static bool prove(const std::string& name, const std::string& runText, std::string& error);
};
