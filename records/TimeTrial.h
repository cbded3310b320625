#pragma once
// The time trial: the run clock, the best time of each level kept in the player's data folder,
// the best run kept beside it as a recording (its proof), and that run's ghost to race.
//
// The frame pass and the fixed step call in at the points named below; nothing else in the game
// needs to know about it.

#include <string>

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
// G: the ghost on or off.
void toggleGhost();
// Drops the ghost's GPU resources (with the level).
void releaseTimeTrial();

const RunClock& runClock();
// The best time of a level as the clock shows it ("1:26.88"), or "" when it has none.
std::string bestTimeText(const std::string& levelName);
// The author time of a level named as in order.txt (its NAME.author.kesto), or "" without one.
std::string authorTimeText(const std::string& levelName);
// " time=S ghost=X,Y,Z" (or "ghost=-") for the state line.
std::string runStateFields();
