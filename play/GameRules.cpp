#include "play/GameRules.h"

#include <memory>

#include <glm/geometric.hpp>

#include "audio/Audio.h"
#include "game/GameObject.h"
#include "game/Level.h"
#include "game/LevelMotion.h"
#include "game/Lumox.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "play/CameraFollow.h"
#include "play/PlayerControl.h"
#include "records/TimeTrial.h"

bool gameOver = false;
bool gameWon = false;

namespace {

// A rabbit this far below the lowest solid of its level can never come back up: it has fallen as
// surely as one that touched the ground (which a start below the ground never does).
constexpr float kFallenBelowLowest = 50.0f;

bool fellBelowTheLevel(Lumox& player)
{
    return player.getPosition().y < currentLevel().lowestPoint() - kFallenBelowLowest;
}

void applyLoseRule(Lumox& player)
{
    // A watched run goes where it went: it was won.
    if (watchingRun())
        return;
    const bool wasOver = gameOver;
    const bool falls = isInContact(player.getActor(), groundPlane) || player.lives <= 0.0f ||
                       fellBelowTheLevel(player);
    // A level's lit checkpoint takes the rabbit back instead; the clock runs on.
    if (!gameOver && falls && returnToCheckpoint(player))
        return;
    gameOver = gameOver || falls;
    player.lost = gameOver;
    if (gameOver && !wasOver)
        playSound(Sound::GameOver);
}

void restartIfRequested(Lumox& player)
{
    if (!restartRequested)
        return;
    gameOver = false;
    if (!findObject("Santahat")) {
        auto hat = std::make_shared<Santahat>();
        hat->setPosition(currentLevel().plan().hatStart);
        hat->setName("Santahat");
        addObject(hat);
    }
    player.restart();
    playerControl.restart();
    cameraFollow.restart();
    restartLevelMotion();
    restartRequested = false;
    playSound(Sound::Restart);
}

void applyWinRule(Lumox& player)
{
    const float d = glm::length(findObject("Santa")->getPosition() - findObject("Lumox")->getPosition());
    // A kept run's track ends where it won, at the very step: so does its replay, whatever steps
    // its frames happen to see.
    const bool delivered = watchingRun() ? watchedRunOver() : d <= kWinDistance && player.hasHat;
    if (delivered && !gameWon) {
        gameWon = true;
        playSound(Sound::Win);
    }
}

} // namespace

void pickUpHat(Lumox& player)
{
    const auto hat = std::dynamic_pointer_cast<Santahat>(findObject("Santahat"));
    if (hat && (isInContact(player.getActor(), hat->getActor()) ||
                hat->touchedBy(player.body->getGlobalPose().p, kLumoxHalfExtents))) {
        hat->active = false;
        player.hasHat = true;
        playSound(Sound::HatPickUp);
    }
}

void applyRules(Lumox& player)
{
    applyLoseRule(player);
    const bool restarting = restartRequested;
    restartIfRequested(player);
    applyWinRule(player);
    nameRunStyle(styleName(playerControl.style));
    applyRunRules(gameOver, restarting, gameWon);
}

void settleWin(Lumox& player, Santa& santa)
{
    player.hasHat = false;
    santa.hasHat = true;
}

void resetRules()
{
    gameOver = false;
    gameWon = false;
    restartRequested = false;
    playerControl.restart();
    cameraFollow.restart();
}
