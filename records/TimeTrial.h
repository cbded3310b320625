#pragma once
// The time trial: the run clock, the best time of each level kept in the player's data folder,
// the best run kept beside it as a recording (its proof), and that run's ghost to race.
//
// The frame pass and the fixed step call in at the points named below; nothing else in the game
// needs to know about it.

#include <string>

#include "game/LevelFile.h"
#include "records/Medals.h"
#include "records/RunClock.h"

// Where records are kept; chosen before startUp. The game keeps them in the player's data folder
// ($XDG_DATA_HOME/kesto) unless the settings say keep_records = false, in which case it reads
// them but writes no file. kesto-script keeps none unless given a folder of its own.
void keepRecordsIn(const std::string& folder);
void keepNoRecords();

// What the time trial reads of the settings, handed over by the start-up: whether records are
// written (keep_records) and the ghost switch (ghost), which the G key flips and the settings
// keep. Until then records are written and no ghost is shown.
void useTrialSettings(bool keepRecords, bool& showGhost);
// The session up to now as a kesto-script file: the proof kept with a best run. Without one (the
// session is not kept in memory) a best time is kept without its run.
using RunProof = std::string (*)();
void proveRunsWith(RunProof proof);

// The level the records are kept for.
std::string currentLevelName();

// After the level set-up: records read, the best run's ghost loaded, the clock armed. alreadyWon:
// whether the game is won as it starts; a finish counts only when the game turns won.
void startTimeTrial(bool alreadyWon);
// Frame pass, after the input handling: the first walking or jumping input starts the clock.
void noticeRunInput(bool moved);
// After each fixed step the world runs.
void countRunStep();
// Frame pass, after the lose, restart and win rules of this frame.
void applyRunRules(bool lost, bool restarted, bool won);
// The control style the run plays in ("follow", "classic"), named on the finish line.
void nameRunStyle(const char* style);
// Frame pass: the ghost after the scene's objects, the clock and the finish among the HUD texts.
void drawGhost(float dt);
void drawRunClock();
// A play-test from the level editor is no race: while held the clock stays out of sight, no ghost
// runs and no finish is kept. startTimeTrial lets go of it.
void holdTimeTrial(bool held);
// G: the ghost on or off.
void toggleGhost();
// Drops the ghost's GPU resources (with the level).
void releaseTimeTrial();

const RunClock& runClock();

// The run that finished last on this level, as the after-run panel shows it; its times as the
// clock shows them.
struct FinishedRun {
    std::string time;    // "1:26.88"
    bool newBest = false;
    std::string best;    // the best time it was measured against ("" for a new best)
    std::string author;  // the author's time, "" on a level without an author run
    std::string carrots; // "6/8", "" on a level without carrots
    const char* style = "classic"; // the control style it was played in: "follow" or "classic"
    bool watched = false; // a kept run watched, not played: it kept nothing
    bool hasMedals = false; // the level offers medals
    Medal medal = Medal::None; // the medal it earned
    Medal next = Medal::None;  // the next better medal, None after the best
    std::string nextAt;        // that medal's time, and how much faster it is than this run
    std::string nextFaster;
};
// "Medal: gold; author at 0:44.03, 0:01.20 faster" in the player's language, "" on a level
// without medals.
std::string medalLine(const FinishedRun& run);
// The finished run, or null while this run has not finished (the level started anew or a
// restart since).
const FinishedRun* finishedRun();
// The best time of a level as the clock shows it ("1:26.88"), or "" when it has none.
std::string bestTimeText(const std::string& levelName);
// The author time of a level named as in order.txt (its NAME.author.kesto), or "" without one.
std::string authorTimeText(const std::string& levelName);
// Watching a run: the rabbit follows a kept run's track step by step (where that run's rabbit
// was after each fixed step, facing as it faced) from the level's start, the clock counting from
// the first step, until the finish. The keys do not steer it and it cannot lose; the camera follows
// it and may be orbited. A finish watched keeps no record. After playLevel: the player's best run
// of the level (author false) or its author run; false, with one line, when there is none or it
// does not fit the level.
bool watchKeptRun(bool author);
// The same for a run file given by path (kesto --watch FILE), on the level it names.
bool watchRunFile(const std::string& path);
bool watchingRun();
// The watched run's track is over: the step its run won at.
bool watchedRunOver();
// Play again, as the level's own: the rabbit stays where the watched run left it.
void stopWatching();
// Fixed step, after the world's step: the watched rabbit at its next place.
void followWatchedRun();
// The watched rabbit's facing (the model's turn) and whether it walks; false while not watching.
bool watchedPose(float& yaw, bool& walking);
// The level the run file at path was made on (its track's header); "" with one line when it
// cannot be read or holds no run.
std::string levelOfRunFile(const std::string& path);

// What the player has won on a level (plan: the level as read from its file), for the level select.
struct LevelStanding {
    std::string best;   // the best time as the clock shows it, "" when never won
    std::string author; // the author time likewise, "" without an author run
    Medal medal = Medal::None; // the best earned, or the best time earns against today's medal times
    int medalsOffered = 0;     // 4, 3 without an author time, 0 on a level without medals
    int carrots = 0;           // the most collected in a finished run
    int carrotsInLevel = 0;
    bool hasBestRun = false;   // a best run is kept to watch
};
LevelStanding levelStanding(const std::string& levelName, const LevelPlan& plan);

// " time=S ghost=X,Y,Z medal=M" (or "ghost=-"; the medal the finish earned, "-" until one) for
// the state line.
std::string runStateFields();
