/*
 * Replays submitted runs in child processes and judges them by the records they leave. replay()
 * queues a job and sleeps until a worker thread has fulfilled its promise; work() takes jobs in
 * order of arrival and replayIn() does the run and the judging. The queue and stopping_ are shared
 * under mutex_, while the settings are written by start() before the threads exist and only read
 * afterwards. The workers share one game folder, but each has a home folder of its own.
 */
#include "board/ReplayPool.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "board/BoardLimits.h"
#include "files/SettingsFile.h"
#include "platform/ChildProcess.h"
#include "records/RecordStore.h"
#include "records/RunClock.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// kesto-script's exit statuses: a script it refuses, a game that could not start.
constexpr int kScriptRefused = 2;
constexpr int kGameDidNotStart = 1;

// A missing file and an empty one both give an empty string, which start() takes as unreadable.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// As the recording's header writes a number.
std::string number(double value)
{
    // %g drops trailing zeros: 1000 is written "1000", where std::to_string would give
    // "1000.000000".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The settings a run was recorded with, over the data's: the window's size decides where a
// click on a menu lands, so a replay needs the recorded one.
std::string replaySettings(std::string text, const std::string& recorded)
{
    int width = 0;
    int height = 0;
    double fov = 0;
    double nearPlane = 0;
    double farPlane = 0;
    // All five values or none: "width=1280 height=720 fov=60 near=0.1 far=500" is taken, but a
    // text that breaks off after fov leaves the data's settings as they are.
    if (std::sscanf(recorded.c_str(), "width=%d height=%d fov=%lf near=%lf far=%lf", &width, &height, &fov,
                    &nearPlane, &farPlane) != 5)
        return text;
    text = withSetting(text, "window", "width", std::to_string(width));
    text = withSetting(text, "window", "height", std::to_string(height));
    text = withSetting(text, "camera", "fov", number(fov));
    text = withSetting(text, "camera", "near", number(nearPlane));
    text = withSetting(text, "camera", "far", number(farPlane));
    return withSetting(text, "game", "keep_records", "true");
}

// The board's own environment for the replay, with the player's folders its own.
std::vector<std::string> replayEnvironment(const fs::path& home)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        // Left out here because they are added below; an environment with the same name twice
        // could still lead the game to the board's own folders.
        if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_DATA_HOME")
            environment.push_back(variable);
    }
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
    return environment;
}

Verdict verdict(Verdict::Kind kind, std::string reason, long steps = 0)
{
    return {kind, std::move(reason), steps};
}

} // namespace

// Call once, before the first replay(). The threads start last, since they read the members set
// above without a lock.
bool ReplayPool::start(const ReplaySettings& settings, const HostedLevels& levels, std::string& error)
{
    settings_ = settings;
    gameFolder_ = (fs::path(settings.workFolder) / "game").string();
    if (!levels.makeReplayFolder(settings.assetsFolder, gameFolder_, error))
        return false;
    settingsText_ = readText(fs::path(settings.assetsFolder) / "settings.ini");
    if (settingsText_.empty()) {
        error = settings.assetsFolder + "/settings.ini: cannot be read";
        return false;
    }
    for (unsigned i = 0; i < settings.workers; ++i)
        threads_.emplace_back([this, i] { work(i); });
    return true;
}

// Returns after the queue has been drained, so it can take as long as the replays still waiting.
ReplayPool::~ReplayPool()
{
    {
        // Set under the lock so that a worker which has just found nothing to do cannot miss the
        // wake-up before it sleeps.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

Verdict ReplayPool::replay(const std::string& level, const std::string& runText, long claimedSteps,
                           const std::string& recordedSettings)
{
    std::promise<Verdict> promise;
    std::future<Verdict> answer = promise.get_future();
    {
        std::lock_guard lock(mutex_);
        // Counts the waiting jobs alone, as a worker removes a job before running it: with two
        // workers, 66 submissions can be in hand before one is answered Busy.
        if (jobs_.size() >= kMaxWaitingReplays)
            return verdict(Verdict::Kind::Busy, "the board is busy; try again in a minute");
        // The job holds references to this call's arguments and promise. They stay valid because
        // the call does not return until the answer is there.
        jobs_.push_back({[&](unsigned worker) {
            promise.set_value(replayIn(worker, level, runText, claimedSteps, recordedSettings));
        }});
    }
    wake_.notify_one();
    return answer.get();
}

void ReplayPool::work(unsigned worker)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue after the wait means the pool is stopping. Jobs still queued are run
            // first, so their callers get an answer instead of waiting for good.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run without the lock, so that other workers can take jobs and callers can queue them
        // during a long replay.
        job.work(worker);
    }
}

Verdict ReplayPool::replayIn(unsigned worker, const std::string& level, const std::string& runText, long claimedSteps,
                             const std::string& recordedSettings)
{
    const fs::path home = fs::path(settings_.workFolder) / ("replay-" + std::to_string(worker));
    std::error_code failed;
    // Clears what this worker's previous replay left; an old record of the same level would
    // otherwise be read as this run's finish.
    fs::remove_all(home, failed);
    fs::create_directories(home / "config" / "kesto", failed);
    fs::create_directories(home / "records", failed);
    if (failed || !writeText(home / "run.kesto", runText) ||
        !writeText(home / "config" / "kesto" / "settings.ini", replaySettings(settingsText_, recordedSettings)))
        return verdict(Verdict::Kind::Failed, "the board could not make room for a replay");

    ProgramRun run;
    run.arguments.push_back(settings_.replayer);
    run.arguments.insert(run.arguments.end(), settings_.arguments.begin(), settings_.arguments.end());
    run.arguments.insert(run.arguments.end(), {"--records", (home / "records").string(), (home / "run.kesto").string()});
    // The replay starts in the shared game folder, where assets/ holds the hosted levels; the
    // paths under home are the worker's own.
    run.folder = gameFolder_;
    run.environment = replayEnvironment(home);
    run.outputPath = (home / "output.txt").string();
    // The same limit applies to processor time and wall-clock time, so a replay that sleeps is
    // stopped as well as one that computes.
    run.cpuSeconds = settings_.seconds;
    run.wallSeconds = settings_.seconds;
    run.memoryBytes = settings_.memoryBytes;
    const ProgramResult result = runProgram(run);

    // Failed is kept for the board's own troubles and is answered 500; what the run itself brings
    // about, a timeout or a crash included, is Refused and answered 422.
    switch (result.end) {
    case ProgramEnd::NotStarted:
        return verdict(Verdict::Kind::Failed, "the board could not start a replay");
    case ProgramEnd::OutOfTime:
        return verdict(Verdict::Kind::Refused, "the run's replay takes longer than the board allows");
    case ProgramEnd::Crashed:
        return verdict(Verdict::Kind::Refused, "the run's replay failed");
    case ProgramEnd::Exited:
        break;
    }
    if (result.status == kScriptRefused)
        return verdict(Verdict::Kind::Refused, "the run file is damaged");
    if (result.status == kGameDidNotStart)
        return verdict(Verdict::Kind::Failed, "the board could not start the level");
    if (result.status != 0)
        return verdict(Verdict::Kind::Refused, "the run's replay failed");

    // A clean exit only says that the script ran to its end. Whether the level was finished, and
    // in how many steps, is read from the records the replay wrote.
    RecordStore records((home / "records").string(), true);
    records.load();
    const Record* finished = records.best(level);
    if (!finished) {
        // Finished elsewhere: the run is of another level.
        if (!records.records().empty())
            return verdict(Verdict::Kind::Refused, "the run finishes another level (" +
                                                       records.records().begin()->first + ")");
        return verdict(Verdict::Kind::Refused, "the run never finishes");
    }
    // The match has to be exact in both directions: a claim of 1,199 against a replay of 1,200 is
    // refused, and so is 1,201. The verdict still carries the replayed steps.
    if (finished->steps != claimedSteps)
        return verdict(Verdict::Kind::Refused, "the run finishes in " + clockText(finished->steps) +
                                                   ", not in the time claimed (" + clockText(claimedSteps) + ")",
                       finished->steps);
    return verdict(Verdict::Kind::Accepted, "", finished->steps);
}
