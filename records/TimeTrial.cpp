#include "records/TimeTrial.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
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
    std::string shownFinishText; // the same in the player's language, on screen
    // Handed over by useTrialSettings and proveRunsWith.
    bool keepRecords = true;
    bool* showGhost = nullptr;
    RunProof proof = nullptr;
    bool hasAuthorRun = false;
    AuthorRun author;
    const char* style = "classic"; // the control style the run plays in
};

// TRANSLATORS: the run's time, such as 1:26.88, then how it compares (the texts below).
constexpr const char* kFinished = translatable("Finished in %s (%s)");
constexpr const char* kNewBest = translatable("new best");
// TRANSLATORS: %s is the level's best time.
constexpr const char* kBest = translatable("best %s");
// TRANSLATORS: follows "new best" or "best %s"; %s is the level author's time.
constexpr const char* kAuthor = translatable("; author %s");
// TRANSLATORS: follows the texts above; %s counts the carrots, such as 3/5.
constexpr const char* kCarrots = translatable("; carrots %s");
// TRANSLATORS: ends the finish line; %s is the control style the run was played in ("follow" or
// "classic", as the options name them).
constexpr const char* kStyle = translatable("; %s style");
// The styles' names, as the options show them.
constexpr const char* kFollowName = translatable("follow");
constexpr const char* kClassicName = translatable("classic");

TimeTrial trial;

// A text twice: in English for standard output, in the player's language for the screen.
struct TwoLanguages {
    std::string english;
    std::string shown;

    void add(const char* pattern, std::initializer_list<std::string_view> values)
    {
        english += fillIn(pattern, values);
        shown += fillIn(tr(pattern), values);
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

void finishRun()
{
    if (!trial.store)
        trial.store = std::make_unique<RecordStore>();
    const long steps = trial.clock.steps();
    std::string runText;
    if (trial.proof) {
        runText = trial.proof();
        if (trial.run.size() == static_cast<std::size_t>(steps) + 1)
            runText += trial.run.text(trial.level, trial.fingerprint);
    }
    const CarrotCount carrots = carrotCount();
    const RecordStore::Offer offer = trial.store->offer(trial.level, steps, runText, carrots.collected);
    TwoLanguages against;
    if (offer == RecordStore::Offer::NewBest) {
        against.add(kNewBest, {});
        if (trial.run.size() == static_cast<std::size_t>(steps) + 1)
            trial.best = trial.run;
    } else {
        const Record* record = trial.store->best(trial.level);
        against.add(kBest, {clockText(record ? record->steps : steps)});
    }
    if (trial.hasAuthorRun)
        against.add(kAuthor, {clockText(trial.author.steps)});
    if (carrots.total > 0)
        against.add(kCarrots, {carrotCountText(carrots)});
    const bool follow = std::string_view(trial.style) == "follow";
    const char* style = follow ? kFollowName : kClassicName;
    against.english += fillIn(kStyle, {style});
    against.shown += fillIn(tr(kStyle), {tr(style)});
    const std::string time = clockText(steps);
    trial.finishText = fillIn(kFinished, {time, against.english});
    trial.shownFinishText = fillIn(tr(kFinished), {time, against.shown});
    std::printf("%s\n", trial.finishText.c_str());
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
    trial.ghost = std::make_unique<Ghost>();
    loadBestGhost();
    trial.clock.arm();
    trial.run.clear();
    trial.run.reserve(static_cast<std::size_t>(120 * kStepsPerSecond));
    trial.wasWon = alreadyWon;
}

void noticeRunInput(bool moved)
{
    if (!trial.clock.noticeMovement(moved))
        return;
    trial.run.clear();
    trial.run.add(poseNow());
}

void countRunStep()
{
    if (!trial.clock.running())
        return;
    trial.clock.countStep();
    if (trial.run.size() < kLongestGhost)
        trial.run.add(poseNow());
}

void applyRunRules(bool lost, bool restarted, bool won)
{
    // Once won the game stays won and the hat cannot be delivered again: a restart then keeps the
    // finished time on show instead of starting a run that could never end.
    if (restarted && !won) {
        trial.clock.arm();
        trial.finishText.clear();
        trial.shownFinishText.clear();
    } else if (lost && !restarted) {
        trial.clock.end();
    }
    if (won && !trial.wasWon && trial.clock.finish())
        finishRun();
    trial.wasWon = won;
}

void drawGhost(float dt)
{
    if (!ghostShown() || trial.best.empty() || !trial.ghost)
        return;
    const long step = trial.clock.steps();
    const GhostPose& pose = trial.best.at(step);
    const GhostPose& before = trial.best.at(step - 1);
    const float dx = pose.feet.x - before.feet.x;
    const float dz = pose.feet.z - before.feet.z;
    const bool walking = dx * dx + dz * dz > kGhostWalkingStep * kGhostWalkingStep;
    trial.ghost->draw(pose.feet, pose.yaw, walking, dt);
}

void drawRunClock()
{
    renderText(clockText(trial.clock.steps()), 0.62f, 0.78f, 0.006f, hudTextColor);
    if (trial.clock.phase() == RunClock::Phase::Finished && !trial.finishText.empty())
        renderText(trial.shownFinishText, -0.55f, -0.15f, fittingScale(trial.shownFinishText, -0.55f, 0.006f),
                   hudTextColor);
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
    return fields;
}
