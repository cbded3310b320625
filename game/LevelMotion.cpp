#include "game/LevelMotion.h"

#include <memory>

#include "audio/Audio.h"
#include "game/Carrot.h"
#include "game/GameObject.h"
#include "game/Lumox.h"
#include "game/MovingPlatform.h"
#include "physics/Physics.h"

namespace {

long steps = 0;

Lumox* rabbit()
{
    const auto object = findObject("Lumox");
    return dynamic_cast<Lumox*>(object.get());
}

} // namespace

void moveLevelParts()
{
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

void restartLevelMotion()
{
    steps = 0;
    for (const auto& object : sceneObjects) {
        if (auto* platform = dynamic_cast<MovingPlatform*>(object.get()))
            platform->moveTo(0, nullptr);
        else if (auto* carrot = dynamic_cast<Carrot*>(object.get()))
            carrot->collected = false;
    }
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
