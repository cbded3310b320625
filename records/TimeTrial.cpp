#include "records/TimeTrial.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <glm/gtc/constants.hpp>

#include "effects/Hud.h"
#include "files/KeptFile.h"
#include "game/GameObject.h"
#include "game/Ghost.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/LevelMotion.h"
#include "game/Lumox.h"
#include "locale/Translation.h"
#include "physics/Physics.h"
#include "records/AuthorRun.h"
#include "records/GhostTrack.h"
#include "records/Medals.h"
#include "records/RecordStore.h"
#include "render/Camera.h"

namespace {

enum class Keeping { PlayerFolder, Folder, None };

// The rabbit's feet lie this far below its body's centre, and its reported position 2 below them.
constexpr float kFeetBelowBody = 3.0f;
// A ghost is kept for runs of up to an hour (16 bytes a step).
constexpr std::size_t kLongestGhost = 3600u * kStepsPerSecond + 1u;
// Slower than this (units per step) the ghost stands instead of walking.
constexpr float kGhostWalkingStep = 0.02f;

struct TimeTrial {
    Keeping keeping = Keeping::PlayerFolder;
    std::string folder;
    std::unique_ptr<RecordStore> store;
    std::string level;
    std::uint32_t fingerprint = 0;
    RunClock clock;
    GhostTrack run;  // this run, step by step
    GhostTrack best; // the best run's, shown as the ghost
    std::unique_ptr<Ghost> ghost;
    bool wasWon = false;
    std::string finishText;      // English, as standard output has it
    FinishedRun finished;        // its parts, valid while finishText is not empty
    // Handed over by useTrialSettings and proveRunsWith.
    bool keepRecords = true;
    bool* showGhost = nullptr;
    RunProof proof = nullptr;
    bool hasAuthorRun = false;
    AuthorRun author;
    MedalTimes medals;
    Medal finishMedal = Medal::None; // what the last finish earned
    bool watching = false;
    GhostTrack watched; // the run being watched
    long watchedStart = 0; // the level's steps when the watched run's clock started
    long runStart = 0;     // the same for this run
    std::string medalText;      // English, under the finish line
    const char* style = "classic"; // the control style the run plays in
    bool held = false;             // a play-test: no clock, ghost or record
};

// The finish line on standard output (scripts read it; the screen has the after-run panel): the
// run's time, then how it compares, then the control style it was played in.
constexpr const char* kFinished = "Finished in %s (%s)";
constexpr const char* kNewBest = "new best";
constexpr const char* kBest = "best %s";
constexpr const char* kAuthor = "; author %s";
constexpr const char* kCarrots = "; carrots %s";
// TRANSLATORS: on the after-run panel and under the finish line on standard output (in English
// there); %s is a medal's name (none, bronze, silver, gold, author).
constexpr const char* kMedalLine = translatable("Medal: %s");
// TRANSLATORS: follows "Medal: %s": the next medal's name, its time, and how much faster it is.
constexpr const char* kNextMedal = translatable("; %s at %s, %s faster");
// In place of "new best" after a finish that was watched, not played.
constexpr const char* kReplayFinish = "replay";
// TRANSLATORS: beside the clock while a kept run is watched.
constexpr const char* kReplayMark = translatable("Replay");
// "Replay" stands under the clock (and under the carrot count on a level with carrots), smaller,
// ending where the clock ends: beside it, a long translation would reach the way arrow at the
// top's middle in a narrow window.
constexpr float kReplayMarkY = 0.71f;
constexpr float kReplayMarkBelowCarrotsY = 0.63f;
constexpr float kReplayMarkScale = 0.0045f;
// The run clock, at the top right.
constexpr float kClockX = 0.62f;
constexpr float kClockY = 0.78f;
constexpr float kClockScale = 0.006f;
constexpr const char* kStyle = "; %s style";

TimeTrial trial;

// How a finished run compares, part by part.
struct Comparison {
    std::string english;

    void add(const char* pattern, std::initializer_list<std::string_view> values)
    {
        english += fillIn(pattern, values);
    }
};

bool ghostShown()
{
    return trial.showGhost && *trial.showGhost;
}

// FNV-1a over every object's name and place as the level set it up: a run made on a level that
// has changed since does not fit it.
std::uint32_t levelFingerprint()
{
    std::uint32_t hash = 2166136261u;
    char line[160];
    for (const auto& object : sceneObjects) {
        const glm::vec3 p = object->getPosition();
        std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f;", object->name.c_str(), static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        for (const char* c = line; *c; ++c) {
            hash ^= static_cast<unsigned char>(*c);
            hash *= 16777619u;
        }
    }
    return hash;
}

std::shared_ptr<Lumox> player()
{
    return std::dynamic_pointer_cast<Lumox>(findObject("Lumox"));
}

GhostPose poseNow()
{
    GhostPose pose;
    if (const auto lumox = player()) {
        pose.feet = lumox->body->getGlobalPose().p - glm::vec3(0.0f, kFeetBelowBody, 0.0f);
        pose.yaw = lumox->facing;
    }
    return pose;
}

// Without a best run of the player's own, the author's is the one to race.
void loadAuthorGhost()
{
    if (!trial.hasAuthorRun)
        return;
    std::string why;
    if (!trial.best.parse(trial.author.text, trial.level, trial.fingerprint,
                          static_cast<std::size_t>(trial.author.steps) + 1, why)) {
        std::printf("Ghost: the author run %s does not fit: %s; no ghost\n",
                    authorRunPath(currentLevel().path()).c_str(), why.c_str());
        std::fflush(stdout);
    }
}

void loadBestGhost()
{
    trial.best.clear();
    const Record* record = trial.store->best(trial.level);
    if (!record) {
        loadAuthorGhost();
        return;
    }
    const std::string path = trial.store->runPath(*record);
    if (path.empty())
        return;
    std::string text;
    std::string why;
    bool missing = false;
    if (!readKeptFile(path, text, missing, why)) {
        std::printf("Ghost: %s cannot be read; no ghost\n", path.c_str());
    } else if (!trial.best.parse(text, trial.level, trial.fingerprint, static_cast<std::size_t>(record->steps) + 1,
                                 why)) {
        std::printf("Ghost: %s does not fit: %s; no ghost\n", path.c_str(), why.c_str());
    }
    std::fflush(stdout);
}

// Before a kept run's track: the level's steps when its clock started (its moving platforms had
// gone that far). Runs kept before this line existed start at 0, as do runs whose first step came
// at once.
constexpr const char* kStartLine = "# ghost start ";

std::string startLine(long levelStep)
{
    return kStartLine + std::to_string(levelStep) + "\n";
}

long startOf(const std::string& runText)
{
    const std::size_t at = runText.rfind(std::string("\n") + kStartLine);
    if (at == std::string::npos)
        return 0;
    const long steps = std::strtol(runText.c_str() + at + 1 + std::strlen(kStartLine), nullptr, 10);
    // A day of steps at most: more is not a start this game wrote.
    return steps >= 0 && steps <= 24L * 3600L * kStepsPerSecond ? steps : 0;
}

// A watched run's clock stops at its track's end: the finish that frame shows the run's own time,
// however many steps a frame takes.
bool watchedClockAtEnd()
{
    return trial.watching && trial.clock.steps() + 1 >= static_cast<long>(trial.watched.size());
}

// The medal the run earned and how far the next one is, in a line of its own; nothing on a
// level without medals.
void sayMedal(long steps)
{
    trial.medalText.clear();
    FinishedRun& run = trial.finished;
    run.hasMedals = trial.medals.any();
    if (!run.hasMedals)
        return;
    run.medal = trial.finishMedal;
    run.next = nextMedal(trial.finishMedal, trial.medals);
    trial.medalText = fillIn(kMedalLine, {englishMedalName(run.medal)});
    if (run.next != Medal::None) {
        const long limit = trial.medals.timeOf(run.next);
        run.nextAt = clockText(limit);
        run.nextFaster = clockText(steps - limit);
        trial.medalText += fillIn(kNextMedal, {englishMedalName(run.next), run.nextAt, run.nextFaster});
    }
    std::printf("%s\n", trial.medalText.c_str());
}

// The level's medal times, from its medals line or its author time; a line that cannot be right
// is named once, compiler style, and the author time's medals stand in.
void readMedalTimes()
{
    std::string problem;
    const LevelPlan& plan = currentLevel().plan();
    trial.medals = medalTimesOf(plan.medals, trial.hasAuthorRun ? trial.author.steps : 0, problem);
    if (!problem.empty()) {
        std::printf("WARNING: %s:%d: %s\n", plan.path.c_str(), plan.medals.line, problem.c_str());
        std::fflush(stdout);
    }
}

void finishRun()
{
    if (!trial.store)
        trial.store = std::make_unique<RecordStore>();
    const long steps = trial.clock.steps();
    std::string runText;
    if (trial.proof) {
        runText = trial.proof();
        if (trial.run.size() == static_cast<std::size_t>(steps) + 1)
            runText += startLine(trial.runStart) + trial.run.text(trial.level, trial.fingerprint);
    }
    const CarrotCount carrots = carrotCount();
    trial.finishMedal = medalFor(steps, trial.medals);
    // A watched run is not the player's: it keeps nothing.
    const RecordStore::Offer offer =
        trial.watching ? RecordStore::Offer::NotBetter
                       : trial.store->offer(trial.level, steps, runText, carrots.collected, trial.finishMedal);
    Comparison against;
    const std::string time = clockText(steps);
    trial.finished = FinishedRun{};
    trial.finished.time = time;
    trial.finished.watched = trial.watching;
    if (trial.watching) {
        against.add(kReplayFinish, {});
    } else if (offer == RecordStore::Offer::NewBest) {
        against.add(kNewBest, {});
        trial.finished.newBest = true;
        if (trial.run.size() == static_cast<std::size_t>(steps) + 1)
            trial.best = trial.run;
    } else {
        const Record* record = trial.store->best(trial.level);
        trial.finished.best = clockText(record ? record->steps : steps);
        against.add(kBest, {trial.finished.best});
    }
    if (trial.hasAuthorRun) {
        trial.finished.author = clockText(trial.author.steps);
        against.add(kAuthor, {trial.finished.author});
    }
    if (carrots.total > 0) {
        trial.finished.carrots = carrotCountText(carrots);
        against.add(kCarrots, {trial.finished.carrots});
    }
    const bool follow = std::string_view(trial.style) == "follow";
    trial.finished.style = follow ? "follow" : "classic";
    against.add(kStyle, {trial.finished.style});
    trial.finishText = fillIn(kFinished, {time, against.english});
    std::printf("%s\n", trial.finishText.c_str());
    sayMedal(steps);
    std::fflush(stdout);
}

} // namespace

void useTrialSettings(bool keepRecords, bool& showGhost)
{
    trial.keepRecords = keepRecords;
    trial.showGhost = &showGhost;
}

void nameRunStyle(const char* style)
{
    trial.style = style;
}

void proveRunsWith(RunProof proof)
{
    trial.proof = proof;
}

void keepRecordsIn(const std::string& folder)
{
    trial.keeping = Keeping::Folder;
    trial.folder = folder;
}

void keepNoRecords()
{
    trial.keeping = Keeping::None;
}

std::string currentLevelName()
{
    return currentLevel().name();
}

void startTimeTrial(bool alreadyWon)
{
    std::string folder;
    bool readOnly = false;
    if (trial.keeping == Keeping::Folder)
        folder = trial.folder;
    else if (trial.keeping == Keeping::PlayerFolder) {
        folder = playerDataFolder();
        readOnly = !trial.keepRecords;
    }
    trial.store = std::make_unique<RecordStore>(folder, readOnly);
    trial.store->load();
    trial.level = recordKey(currentLevelName());
    trial.fingerprint = levelFingerprint();
    trial.author = AuthorRun{};
    trial.hasAuthorRun = readAuthorRun(currentLevel().path(), trial.author);
    trial.watching = false;
    trial.watched.clear();
    readMedalTimes();
    trial.finishMedal = Medal::None;
    trial.ghost = std::make_unique<Ghost>();
    loadBestGhost();
    trial.clock.arm();
    trial.finishText.clear();
    trial.run.clear();
    trial.run.reserve(static_cast<std::size_t>(120 * kStepsPerSecond));
    trial.wasWon = alreadyWon;
    trial.held = false;
}

void holdTimeTrial(bool held)
{
    trial.held = held;
}

void noticeRunInput(bool moved)
{
    if (trial.held)
        return;
    // A watched run's clock starts with it, whatever the keys do: once the level has run as many
    // steps as it had when that run's clock started, so that its platforms are where they were.
    const bool watchedStarts = trial.watching && levelSteps() >= trial.watchedStart;
    if (!trial.clock.noticeMovement(moved || watchedStarts))
        return;
    trial.runStart = levelSteps();
    trial.run.clear();
    trial.run.add(poseNow());
}

void countRunStep()
{
    if (!trial.clock.running() || watchedClockAtEnd())
        return;
    trial.clock.countStep();
    if (trial.run.size() < kLongestGhost)
        trial.run.add(poseNow());
}

void applyRunRules(bool lost, bool restarted, bool won)
{
    if (trial.held)
        return;
    // Once won the game stays won and the hat cannot be delivered again: a restart then keeps the
    // finished time on show instead of starting a run that could never end.
    if (restarted && !won) {
        trial.clock.arm();
        trial.finishText.clear();
        trial.finishMedal = Medal::None;
    } else if (lost && !restarted) {
        trial.clock.end();
    }
    if (won && !trial.wasWon && trial.clock.finish())
        finishRun();
    trial.wasWon = won;
}

void drawGhost(float dt)
{
    if (trial.held || !ghostShown() || trial.best.empty() || !trial.ghost)
        return;
    const long step = trial.clock.steps();
    const GhostPose& pose = trial.best.at(step);
    const GhostPose& before = trial.best.at(step - 1);
    const float dx = pose.feet.x - before.feet.x;
    const float dz = pose.feet.z - before.feet.z;
    const bool walking = dx * dx + dz * dz > kGhostWalkingStep * kGhostWalkingStep;
    const glm::vec3 apart = pose.feet - poseNow().feet;
    trial.ghost->draw(pose.feet, pose.yaw, walking, dt, ghostOpacityAt(std::hypot(apart.x, apart.z)));
}

void drawRunClock()
{
    if (trial.held)
        return;
    // The finished run's time and how it compares are on the after-run panel.
    const std::string clock = clockText(trial.clock.steps());
    renderHudText(clock, kClockX, kClockY, kClockScale);
    if (trial.watching) {
        const std::string mark = tr(kReplayMark);
        const float right = kClockX + textWidth(clock, kClockScale);
        // Kept right of kHudRightSide, so that it keeps to the right edge with the clock.
        const float x = std::max(kHudRightSide, right - textWidth(mark, kReplayMarkScale));
        const float y = carrotCount().total > 0 ? kReplayMarkBelowCarrotsY : kReplayMarkY;
        renderHudText(mark, x, y, fittingScale(mark, x, kReplayMarkScale));
    }
}

std::string medalLine(const FinishedRun& run)
{
    if (!run.hasMedals)
        return "";
    std::string line = fillIn(tr(kMedalLine), {medalName(run.medal)});
    if (run.next != Medal::None)
        line += fillIn(tr(kNextMedal), {medalName(run.next), run.nextAt, run.nextFaster});
    return line;
}

const FinishedRun* finishedRun()
{
    return trial.finishText.empty() ? nullptr : &trial.finished;
}

void toggleGhost()
{
    if (!trial.showGhost)
        return;
    *trial.showGhost = !*trial.showGhost;
    std::fputs(*trial.showGhost ? "ghost on\n" : "ghost off\n", stdout);
    std::fflush(stdout);
}

void releaseTimeTrial()
{
    trial.ghost.reset();
}

std::string bestTimeText(const std::string& levelName)
{
    const Record* record = trial.store ? trial.store->best(recordKey(levelName)) : nullptr;
    return record ? clockText(record->steps) : "";
}

std::string authorTimeText(const std::string& levelName)
{
    AuthorRun run;
    return readAuthorRun(LevelFile::pathFor(levelName), run) ? clockText(run.steps) : "";
}

namespace {

// The run's track on the running level, to watch from its start.
bool watchText(const std::string& text, const std::string& source)
{
    GhostTrack track;
    std::string why;
    const long poses = GhostTrack::posesNamed(text);
    if (poses < 1 || !track.parse(text, trial.level, trial.fingerprint, static_cast<std::size_t>(poses), why)) {
        std::printf("Replay: %s does not fit %s: %s; nothing to watch\n", source.c_str(), trial.level.c_str(),
                    poses < 1 ? "it holds no run" : why.c_str());
        std::fflush(stdout);
        return false;
    }
    trial.watched = track;
    trial.watchedStart = startOf(text);
    trial.watching = true;
    trial.clock.arm();
    trial.finishText.clear();
    trial.finishMedal = Medal::None;
    std::printf("Replay: watching %s\n", source.c_str());
    std::fflush(stdout);
    return true;
}

} // namespace

bool watchKeptRun(bool author)
{
    if (author) {
        if (trial.hasAuthorRun)
            return watchText(trial.author.text, authorRunPath(currentLevel().path()));
        std::printf("Replay: %s has no author run\n", trial.level.c_str());
        std::fflush(stdout);
        return false;
    }
    const Record* record = trial.store ? trial.store->best(trial.level) : nullptr;
    const std::string path = record ? trial.store->runPath(*record) : "";
    std::string text;
    std::string why;
    bool missing = false;
    if (path.empty() || !readKeptFile(path, text, missing, why)) {
        std::printf("Replay: no best run of %s is kept\n", trial.level.c_str());
        std::fflush(stdout);
        return false;
    }
    return watchText(text, path);
}

bool watchRunFile(const std::string& path)
{
    std::string text;
    std::string why;
    bool missing = false;
    if (!readKeptFile(path, text, missing, why)) {
        std::printf("Replay: %s cannot be read\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    return watchText(text, path);
}

std::string levelOfRunFile(const std::string& path)
{
    std::string text;
    std::string why;
    bool missing = false;
    if (!readKeptFile(path, text, missing, why)) {
        std::printf("Replay: %s cannot be read (%s)\n", path.c_str(), why.c_str());
        return "";
    }
    const std::string level = GhostTrack::levelNamed(text);
    if (level.empty())
        std::printf("Replay: %s holds no run to watch\n", path.c_str());
    return level;
}

bool watchingRun()
{
    return trial.watching;
}

bool watchedRunOver()
{
    return trial.clock.running() && watchedClockAtEnd();
}

void stopWatching()
{
    trial.watching = false;
    trial.watched.clear();
}

void followWatchedRun()
{
    if (!trial.watching || !trial.clock.running())
        return;
    const auto lumox = player();
    if (!lumox || !lumox->body)
        return;
    const long next = trial.clock.steps() + 1;
    const GhostPose& pose = trial.watched.at(next);
    const GhostPose& before = trial.watched.at(next - 1);
    Transform place;
    place.p = pose.feet + glm::vec3(0.0f, kFeetBelowBody, 0.0f);
    lumox->body->setGlobalPose(place, true);
    // Moving as it moved, so that what reads the body's speed (the clips, the sounds) sees the run;
    // at its last place it stands, where the run won.
    const bool last = next + 1 >= static_cast<long>(trial.watched.size());
    const glm::vec3 velocity = last ? glm::vec3(0.0f) : (pose.feet - before.feet) * static_cast<float>(kStepsPerSecond);
    lumox->body->setLinearVelocity(velocity, true);
}

bool watchedPose(float& yaw, bool& walking)
{
    if (!trial.watching)
        return false;
    const long step = trial.clock.steps();
    const GhostPose& pose = trial.watched.at(step);
    const GhostPose& before = trial.watched.at(step - 1);
    const float dx = pose.feet.x - before.feet.x;
    const float dz = pose.feet.z - before.feet.z;
    yaw = pose.yaw;
    walking = dx * dx + dz * dz > kGhostWalkingStep * kGhostWalkingStep;
    return true;
}

LevelStanding levelStanding(const std::string& levelName, const LevelPlan& plan)
{
    LevelStanding standing;
    AuthorRun run;
    // The run lies beside the file the plan was read from (a level of the player's own is a path).
    const bool hasAuthor = readAuthorRun(plan.path.empty() ? LevelFile::pathFor(levelName) : plan.path, run);
    if (hasAuthor)
        standing.author = clockText(run.steps);
    std::string problem;
    const MedalTimes times = medalTimesOf(plan.medals, hasAuthor ? run.steps : 0, problem);
    standing.medalsOffered = times.offered();
    for (const LevelPiece& piece : plan.pieces)
        standing.carrotsInLevel += piece.kind == LevelPiece::Kind::Carrot ? 1 : 0;
    const Record* record = trial.store ? trial.store->best(recordKey(levelName)) : nullptr;
    if (!record)
        return standing;
    standing.best = clockText(record->steps);
    standing.carrots = record->carrots;
    standing.hasBestRun = !record->runFile.empty();
    // A records file from before there were medals keeps only times: the best one earns its medal.
    standing.medal = std::max(record->medal, medalFor(record->steps, times));
    return standing;
}

const RunClock& runClock()
{
    return trial.clock;
}

std::string runStateFields()
{
    char fields[128];
    if (ghostShown() && !trial.best.empty()) {
        const glm::vec3 p = trial.best.at(trial.clock.steps()).feet - kLumoxReportOffset;
        std::snprintf(fields, sizeof fields, " time=%.3f ghost=%.3f,%.3f,%.3f", trial.clock.seconds(),
                      static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    } else {
        std::snprintf(fields, sizeof fields, " time=%.3f ghost=-", trial.clock.seconds());
    }
    return fields + std::string(" medal=") + medalWord(trial.finishMedal);
}
