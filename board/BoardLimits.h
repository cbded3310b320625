#pragma once
// Every limit of the times board, named, with what it does to a player or a keeper.

#include <cstddef>

// A run file larger than this is refused before it is read: a best run of the longest shipped
// level is under 200 kB, so this leaves room for a slow run of a long level made at a high
// frame rate.
inline constexpr std::size_t kMaxRunBytes = 4u << 20;
// A request body: the run file inside its JSON (escaped, a newline takes two bytes) and the
// other fields.
inline constexpr std::size_t kMaxBodyBytes = 2 * kMaxRunBytes + 4096;
// The longest run the board replays, in game time: far past any level's bronze time, short
// enough that a replay cannot keep a worker for long.
inline constexpr double kMaxRunGameSeconds = 30.0 * 60.0;
// The most loop passes a run may ask for (frametime 0 passes take no game time but cost a frame
// each): half an hour at 200 frames a second.
inline constexpr long kMaxRunPasses = 360'000;
// A run file's longest line: the recorder's lines are a few dozen characters, the kept run's
// "# state" line at its win about 300.
inline constexpr std::size_t kMaxRunLineBytes = 1024;

// A player's name: 2 to 20 letters, digits, spaces (not at either end, never two together), '-',
// '_' or '.'; letters may be Latin with accents ("Jääkarhu").
inline constexpr std::size_t kMinNameLetters = 2;
inline constexpr std::size_t kMaxNameLetters = 20;
// A player's token, made by the game: 32 to 128 characters of [A-Za-z0-9_-].
inline constexpr std::size_t kMinTokenLength = 32;
inline constexpr std::size_t kMaxTokenLength = 128;
// A level's name on the board, as in the game's levels folder.
inline constexpr std::size_t kMaxLevelNameLength = 64;

// Replays at once (each is a game of its own: one a core) and replays waiting for a worker;
// past that a submission is answered "busy" at once instead of waiting without end.
inline constexpr unsigned kDefaultReplayWorkers = 2;
inline constexpr unsigned kMaxWaitingReplays = 64;
// A replay's wall-clock and processor time, and its address space (the GL driver's threads and
// the level's models fit well inside).
inline constexpr unsigned kDefaultReplaySeconds = 120;
inline constexpr std::size_t kDefaultReplayMemoryMiB = 4096;

// The longest top list a request may ask for, and the one given without asking.
inline constexpr int kMaxTopRuns = 100;
inline constexpr int kDefaultTopRuns = 10;
// HTTP threads: a submission holds one while its replay waits and runs, so there are more of
// them than replays may wait, and the readers of top lists are still answered meanwhile.
inline constexpr unsigned kHttpThreads = kMaxWaitingReplays + 32;
// A client that sends nothing for this long is let go.
inline constexpr int kReadTimeoutSeconds = 10;
