#pragma once
// The board's replays: each run sent is played again by the game itself (kesto-script, a process
// of its own) on the level file the board hosts under that hash, within limits of wall-clock and
// processor time and memory, a few at a time. A run is accepted only when that replay finishes the
// claimed level at the claimed time.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/HostedLevels.h"

struct ReplaySettings {
    std::string replayer;                 // kesto-script's path
    std::vector<std::string> arguments;   // before the run file ("--headless")
    std::string assetsFolder;             // the game's data folder
    std::string workFolder;               // the board's own scratch folder
    unsigned workers = 0;
    unsigned seconds = 0;                 // wall-clock and processor time of one replay
    std::size_t memoryBytes = 0;          // 0: no limit
};

struct Verdict {
    enum class Kind { Accepted, Refused, Busy, Failed };
    Kind kind = Kind::Failed;
    std::string reason; // why not, as the game shows it
    long steps = 0;     // the replay's time
};

class ReplayPool {
public:
    // False with a message when the replays' folder cannot be made.
    bool start(const ReplaySettings& settings, const HostedLevels& levels, std::string& error);
    ~ReplayPool();

    // Replays a run whose file checkRunFile passed and waits for the verdict; answers Busy at once
    // when more replays wait than the board lets wait.
    Verdict replay(const std::string& level, const std::string& runText, long claimedSteps,
                   const std::string& recordedSettings);

private:
    struct Job {
        std::function<void(unsigned worker)> work;
    };
    void work(unsigned worker);
    Verdict replayIn(unsigned worker, const std::string& level, const std::string& runText, long claimedSteps,
                     const std::string& recordedSettings);

    ReplaySettings settings_;
    std::string gameFolder_; // the working folder every replay starts in
    std::string settingsText_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
