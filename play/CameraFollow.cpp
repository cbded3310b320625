#include "play/CameraFollow.h"

#include <algorithm>

#include "game/GameObject.h"
#include "input/Input.h"
#include "render/Camera.h"

CameraFollow cameraFollow;

namespace {

// The camera looks at a point this far above the rabbit's reported position.
constexpr glm::vec3 kAimAbovePlayer{0.0f, 7.5f, 0.0f};
// The win view: this many times the orbit's distance, at this pitch at least (radians above the
// rabbit), reached after this long.
constexpr float kWinViewDistance = 4.5f;
constexpr float kWinViewPitch = 0.45f;
constexpr float kWinViewMs = 3000.0f;

} // namespace

void CameraFollow::aim()
{
    if (freeCamera) {
        activeCamera->target = freeCameraPoint;
        return;
    }
    // The level always registers the player; without one the camera simply stays put.
    if (const auto player = findObject("Lumox"))
        activeCamera->target = player->getPosition() + kAimAbovePlayer;
}

// A second update with no cursor movement re-places the camera at the shorter distance.
void CameraFollow::keepOutOfWalls(float orbitDistance, float deltaMs)
{
    if (activeCamera != playerCamera || !(orbitDistance > 0.0f)) {
        collision_.reset();
        return;
    }
    const float distance = collision_.distanceFor(playerCamera->target, playerCamera->position, deltaMs);
    if (distance < orbitDistance)
        playerCamera->update(distance, playerCamera->lastMouseX, playerCamera->lastMouseY, false, false);
}

float CameraFollow::viewDistance(float orbitDistance, bool won, bool held, float deltaMs)
{
    if (!playerCamera)
        return orbitDistance;
    if (!won) {
        if (winView_ > 0.0f)
            playerCamera->pitch = pitchBeforeWin_;
        winViewMs_ = 0.0f;
        winView_ = 0.0f;
        pitchBeforeWin_ = playerCamera->pitch;
        return orbitDistance;
    }
    if (!held)
        winViewMs_ = std::min(winViewMs_ + deltaMs, kWinViewMs);
    const float t = winViewMs_ / kWinViewMs;
    winView_ = t * t * (3.0f - 2.0f * t);
    playerCamera->pitch = pitchBeforeWin_ + (std::max(pitchBeforeWin_, kWinViewPitch) - pitchBeforeWin_) * winView_;
    return orbitDistance * (1.0f + (kWinViewDistance - 1.0f) * winView_);
}
