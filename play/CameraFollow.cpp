#include "play/CameraFollow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameObject.h"
#include "input/Input.h"
#include "play/Feel.h"
#include "play/PlayerControl.h"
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

// The share of the way an eased value goes in stepMs, for a time constant.
float easeShare(float stepMs, float timeConstantMs)
{
    return 1.0f - std::exp(-stepMs / timeConstantMs);
}

} // namespace

void CameraFollow::aim(float stepMs)
{
    if (freeCamera) {
        activeCamera->target = freeCameraPoint;
        return;
    }
    // The level always registers the player; without one the camera simply stays put.
    const auto player = findObject("Lumox");
    if (!player)
        return;
    const glm::vec3 above = player->getPosition() + kAimAbovePlayer;
    if (playerControl.style == ControlStyle::Classic) {
        activeCamera->target = above;
        eased_ = false;
        return;
    }
    const float facing = playerControl.facing();
    const glm::vec3 ahead = kLookAhead * glm::vec3(-std::sin(facing), 0.0f, std::cos(facing));
    if (!eased_ || !(stepMs > 0.0f)) {
        lookAhead_ = ahead;
        aim_ = above;
        eased_ = true;
    } else {
        lookAhead_ += (ahead - lookAhead_) * easeShare(stepMs, kLookAheadEaseMs);
        aim_.y += (above.y - aim_.y) * easeShare(stepMs, kHeightEaseMs);
    }
    // Sideways the aim keeps up at once: the rabbit stays in the middle of the picture.
    aim_.x = above.x;
    aim_.z = above.z;
    activeCamera->target = aim_ + lookAhead_;
}

// A second update with no cursor movement re-places the camera at the shorter distance.
void CameraFollow::keepOutOfWalls(float orbitDistance, float deltaMs)
{
    if (activeCamera != playerCamera || !(orbitDistance > 0.0f)) {
        collision_.reset();
        return;
    }
    const float easeIn = playerControl.style == ControlStyle::Follow ? kCameraEaseInPerMs
                                                                      : std::numeric_limits<float>::infinity();
    const float distance = collision_.distanceFor(playerCamera->target, playerCamera->position, deltaMs, easeIn);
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
