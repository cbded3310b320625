/*
 * Builds the state line by reading the scene, the rules, the menus, the camera and the editor,
 * changing none of them. Fixed-size buffers take the numeric parts, and the rest is appended as
 * strings. Scripts and recordings are compared by this text, so a changed field, order or number
 * of decimals makes older recordings differ.
 */
#include "app/StateLine.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <glm/gtc/constants.hpp>

#include "app/AppContext.h"
#include "app/EditorMode.h"
#include "app/Frame.h"
#include "game/GameObject.h"
#include "game/Level.h"
#include "game/LevelMotion.h"
#include "game/Lumox.h"
#include "game/Pause.h"
#include "game/Santa.h"
#include "game/Snowball.h"
#include "game/WayArrow.h"
#include "physics/Physics.h"
#include "play/GameRules.h"
#include "records/TimeTrial.h"
#include "render/Camera.h"
#include "ui/Menus.h"

namespace {

// The rabbit's turn about the vertical, within -pi..pi: in the classic style the camera's yaw a
// half turn off, in the follow style where it runs.
std::string facing(const Lumox& lumox)
{
    char text[32];
    // remainder takes off the nearest whole number of turns: a facing of 4.0 prints as -2.283,
    // which is 4.0 less 6.283.
    std::snprintf(text, sizeof text, " facing=%.3f",
                  static_cast<double>(std::remainder(lumox.facing, glm::two_pi<float>())));
    return text;
}

} // namespace

std::string stateLine(long frames)
{
    const auto lumox = std::dynamic_pointer_cast<Lumox>(findObject("Lumox"));
    // With no rabbit in the scene the line ends early, without the other fields.
    if (!lumox)
        return "state frame=" + std::to_string(frames) + " no player";
    const glm::vec3 pos = lumox->getPosition();
    const glm::vec3 vel = lumox->body->getLinearVelocity();
    // May be null on a level without a Santa; santaHat is then 0.
    const auto santa = std::dynamic_pointer_cast<Santa>(findObject("Santa"));
    long snowballs = 0;
    for (const auto& object : sceneObjects) {
        if (dynamic_cast<Snowball*>(object.get()))
            ++snowballs;
    }
    // snprintf cuts an overlong text instead of overrunning; a new field needs room here.
    char line[512];
    std::snprintf(line, sizeof line,
                  "state frame=%ld pos=%.3f,%.3f,%.3f vel=%.3f,%.3f,%.3f lives=%.3f hasHat=%d gameOver=%d "
                  "gameWon=%d santaHat=%d hat=%d objects=%zu snowballs=%ld bodies=%zu yaw=%.3f paused=%d goal=%.3f",
                  frames, pos.x, pos.y, pos.z, vel.x, vel.y, vel.z, lumox->lives, lumox->hasHat ? 1 : 0,
                  gameOver ? 1 : 0, gameWon ? 1 : 0, santa && santa->hasHat ? 1 : 0, findObject("Santahat") ? 1 : 0,
                  sceneObjects.size(), snowballs, physicsScene->actorCount(), activeCamera->yaw, paused ? 1 : 0,
                  goalTimerMs);
    char menu[160];
    // Watching a run is a screen of its own until a menu opens over it.
    std::string screen = menus.screenName() == "playing" && watchingRun() ? "replay" : menus.screenName();
    if (screen == "playing" && editorShown())
        screen = "editor";
    else if (screen == "playing" && playTesting())
        screen = "play-test";
    std::snprintf(menu, sizeof menu, " screen=%s item=%s volume=%.3f", screen.c_str(),
                  menus.focusedItem().c_str(), static_cast<double>(appContext->volume));
    // A dash stands for no arrow shown, so the field is present either way.
    char way[32] = " way=-";
    if (wayArrowShown())
        std::snprintf(way, sizeof way, " way=%.1f", static_cast<double>(wayArrowBearing()));
    const std::string value = " value=" + menus.focusedValue();
    // The level's name and the focused value are joined as strings, so no buffer above limits
    // their length.
    return line + std::string(" level=") + currentLevel().name() + runStateFields() + menu + value + " collected=" +
           carrotCountText(carrotCount()) + " checkpoint=" + std::to_string(returnCheckpoint()) + facing(*lumox) +
           way + editorStateFields();
}
