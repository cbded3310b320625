#pragma once
// What the menus ask of the game. The menus sit above the input and the records and below the
// application, which owns the settings, the level and the loop: it implements this and hands it
// to the menus (setMenuHost).

#include <string>
#include <vector>

#include "input/Controls.h"

struct LevelChoice {
    std::string name;  // "village": the item, and what playLevel starts
    std::string title; // "The village"
    std::string best;  // the best time as the clock shows it, "" when the level was never won
    std::string author; // the level's author time likewise, "" while the level has none
    std::string medal;  // the best medal won, in the player's language; "" for none
    std::string carrots; // the most collected of the level's, "6/8"; "" on a level without carrots
    int medals = 0;        // how many medals the best one stands for (gold: bronze, silver, gold)
    int medalsOffered = 0; // how many the level has
    bool hasBestRun = false; // the player's best run is kept, to watch
    std::string set;         // the title of the set it belongs to (order.txt's "set" lines); "" for none
    // One of the player's own levels (its name is then the file's path): proven once its maker
    // finished it after its last change; a file the reader refuses keeps its first error
    // ("PATH:LINE: what is wrong") and cannot be played.
    bool own = false;
    bool proven = false;
    std::string error;
};

class MenuHost {
public:
    virtual ~MenuHost() = default;

    virtual std::string currentLevelTitle() const = 0;
    // The title's Play: the level that is set up, from its start.
    virtual void play() = 0;
    virtual std::vector<LevelChoice> levels() const = 0;
    virtual void playLevel(const std::string& name) = 0;
    // Starts the level and watches its kept best run (author false) or its author run.
    virtual void watchRun(const std::string& name, bool author) = 0;
    // The level editor on a new level (name "") or on a copy of the level.
    virtual void editLevel(const std::string& name) = 0;
    // The title of the level select's set of the player's own levels, where New level is.
    virtual std::string ownLevelsSet() const = 0;
    virtual void resume() = 0;
    virtual void restart() = 0;
    virtual void quitToTitle() = 0;
    virtual void quitGame() = 0;
    // After a win: the next level of the order, and the lines of the finished run as the panel
    // shows them (its time, how it compares, the carrots).
    virtual void nextLevel() = 0;
    virtual std::vector<std::string> finishLines() const = 0;
    // The run again from the level's start: after a win a new race, after a loss a restart.
    virtual void retry(bool afterWin) = 0;

    // An option by its settings key ("volume", "fullscreen"); flags are 0 or 1.
    virtual double option(const std::string& key) const = 0;
    // Takes effect at once and is written to the player's settings file.
    virtual void setOption(const std::string& key, double value) = 0;

    virtual const KeyBindings& keys() const = 0;
    // The developer's switches are listed ([debug] tools = true, or --debug).
    virtual bool debugTools() const = 0;
    // Binds key to action; false, with why (the action that has the key), when it is taken.
    virtual bool bindKey(Action action, int key, std::string& why) = 0;
    virtual void resetKeys() = 0;
};
