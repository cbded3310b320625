/*
 * Moves the level's platforms, collects carrots, lights checkpoints, and puts things back after a
 * fall or a restart. The functions find their objects by walking sceneObjects and casting, so the
 * scene's order also numbers checkpoints and matches carrots to saved flags. Two variables are
 * shared: a step counter that places the platforms, and the checkpoint lit last. Lighting a
 * checkpoint stores the carrots and hat of that moment in it; returnToCheckpoint reads them back,
 * and restartLevelMotion clears both variables.
 */
#include "game/LevelMotion.h"

#include <memory>
#include <vector>

#include "audio/Audio.h"
#include "game/Carrot.h"
#include "game/Checkpoint.h"
#include "game/GameObject.h"
#include "game/Level.h"
#include "game/Lumox.h"
#include "game/MovingPlatform.h"
#include "game/Santahat.h"
#include "physics/Physics.h"

namespace {

long steps = 0;
Checkpoint* lastLit = nullptr; // the checkpoint a fall returns to; null while none is lit

// Null when the object found is no Lumox. The local handle ends here, so the raw pointer is good
// only while something else keeps the object alive.
Lumox* rabbit()
{
    const auto object = findObject("Lumox");
    return dynamic_cast<Lumox*>(object.get());
}

} // namespace

void moveLevelParts()
{
    // Counted before the move: the first call after a restart places platforms for step 1, as step
    // 0 was set by the restart.
    ++steps;
    Lumox* lumox = rabbit();
    for (const auto& object : sceneObjects) {
        if (auto* platform = dynamic_cast<MovingPlatform*>(object.get()))
            platform->moveTo(steps, lumox);
    }
}

void collectTouchedCarrots()
{
    Lumox* lumox = rabbit();
    if (!lumox || !lumox->body)
        return;
    const glm::vec3 centre = lumox->body->getGlobalPose().p;
    for (const auto& object : sceneObjects) {
        auto* carrot = dynamic_cast<Carrot*>(object.get());
        if (carrot && !carrot->collected && carrot->touches(centre, kLumoxHalfExtents)) {
            carrot->collected = true;
            playSound(Sound::Carrot);
        }
    }
}

namespace {

// One flag per carrot in scene order, other objects skipped.
std::vector<bool> carrotsNow()
{
    std::vector<bool> collected;
    for (const auto& object : sceneObjects) {
        if (const auto* carrot = dynamic_cast<const Carrot*>(object.get()))
            collected.push_back(carrot->collected);
    }
    return collected;
}

// Flags are matched by order alone, so carrots must not be added, removed or reordered in between.
// With {true, false} saved, a second carrot taken since is free again. Carrots beyond the saved
// flags stay as they are.
void giveBackCarrots(const std::vector<bool>& collected)
{
    std::size_t i = 0;
    for (const auto& object : sceneObjects) {
        auto* carrot = dynamic_cast<Carrot*>(object.get());
        if (carrot && i < collected.size())
            carrot->collected = collected[i++];
    }
}

} // namespace

void lightTouchedCheckpoints()
{
    Lumox* lumox = rabbit();
    if (!lumox || !lumox->body)
        return;
    const glm::vec3 centre = lumox->body->getGlobalPose().p;
    for (const auto& object : sceneObjects) {
        auto* checkpoint = dynamic_cast<Checkpoint*>(object.get());
        // Lit ones are skipped, so touching one again neither renews its saved state nor makes it
        // the return point.
        if (checkpoint && !checkpoint->lit() && checkpoint->touches(centre, kLumoxHalfExtents)) {
            checkpoint->setLit(true);
            checkpoint->carrotsCollected = carrotsNow();
            checkpoint->hadHat = lumox->hasHat;
            lastLit = checkpoint;
            playSoundAt(Sound::Checkpoint, checkpoint->getPosition());
        }
    }
}

// False, with nothing changed, while no checkpoint is lit.
bool returnToCheckpoint(Lumox& lumox)
{
    if (!lastLit)
        return false;
    giveBackCarrots(lastLit->carrotsCollected);
    // A hat picked up since the lantern was lit goes back where it lay.
    if (lumox.hasHat && !lastLit->hadHat) {
        auto hat = std::make_shared<Santahat>();
        hat->setPosition(currentLevel().plan().hatStart);
        hat->setName("Santahat");
        addObject(hat);
        // Without this, the next fall would add a second hat.
        lumox.hasHat = false;
    }
    lumox.returnTo(lastLit->rabbitPlace());
    playSound(Sound::Restart);
    return true;
}

void restartLevelMotion()
{
    steps = 0;
    lastLit = nullptr;
    for (const auto& object : sceneObjects) {
        if (auto* platform = dynamic_cast<MovingPlatform*>(object.get()))
            platform->moveTo(0, nullptr);
        else if (auto* carrot = dynamic_cast<Carrot*>(object.get()))
            carrot->collected = false;
        else if (auto* checkpoint = dynamic_cast<Checkpoint*>(object.get()))
            checkpoint->setLit(false);
    }
}

// Counts from 1 in scene order; 0 means none is lit.
int returnCheckpoint()
{
    int number = 0;
    for (const auto& object : sceneObjects) {
        if (auto* checkpoint = dynamic_cast<Checkpoint*>(object.get())) {
            ++number;
            if (checkpoint == lastLit)
                return number;
        }
    }
    return 0;
}

long levelSteps()
{
    return steps;
}

CarrotCount carrotCount()
{
    CarrotCount count;
    for (const auto& object : sceneObjects) {
        if (const auto* carrot = dynamic_cast<const Carrot*>(object.get())) {
            ++count.total;
            count.collected += carrot->collected ? 1 : 0;
        }
    }
    return count;
}

std::string carrotCountText(const CarrotCount& count)
{
    return std::to_string(count.collected) + "/" + std::to_string(count.total);
}
