#include "play/CameraFollow.h"

#include "game/GameObject.h"
#include "input/Input.h"
#include "render/Camera.h"

CameraFollow cameraFollow;

namespace {

// The camera looks at a point this far above the rabbit's reported position.
constexpr glm::vec3 kAimAbovePlayer{0.0f, 7.5f, 0.0f};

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
