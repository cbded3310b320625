#include "play/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/constants.hpp>

#include "audio/Audio.h"
#include "game/Lumox.h"
#include "input/Controls.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "play/GameRules.h"
#include "render/Camera.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

PlayerControl playerControl;

namespace {

constexpr float kQuarterTurn = 1.5707964f;

double sign(float value)
{
    return value > 0.0f ? 1.0 : (value < 0.0f ? -1.0 : 0.0);
}

bool walks(Action action)
{
    return action == Action::Forward || action == Action::Back || action == Action::Left ||
           action == Action::Right;
}

bool anyDirectionKeyDown(const KeyBindings& keys)
{
    Action action = Action::Forward;
    for (int key = 0; key < kKeyCount; ++key) {
        if (keysDown[key] && keys.actionForKey(key, action) && walks(action))
            return true;
    }
    return false;
}

// The four contributions of one frame's held keys; the two keys of a pair share one.
struct Walk {
    glm::vec3 forward{0.0f};
    glm::vec3 back{0.0f};
    glm::vec3 left{0.0f};
    glm::vec3 right{0.0f};
};

void walk(const Walk& w, RigidDynamic& body)
{
    const glm::vec3 velocity = kWalkSpeed * (w.forward + w.back + w.left + w.right);
    const glm::vec3 u = body.getLinearVelocity();
    body.setLinearVelocity(glm::vec3(velocity.x, u.y, velocity.z), true);
    playerMoving = true;
}

void actWhileHeld(Action action, float deltaMs, Walk& w, RigidDynamic& body)
{
    const float step = deltaMs * kFreeCameraSpeed;
    switch (action) {
    case Action::Forward:
        if (freeCamera) {
            freeCameraPoint.z -= step;
        } else {
            w.forward = -walkBack;
            walk(w, body);
        }
        break;
    case Action::Back:
        if (freeCamera) {
            freeCameraPoint.z += step;
        } else {
            w.back = walkBack;
            walk(w, body);
        }
        break;
    case Action::Left:
        if (freeCamera) {
            freeCameraPoint.x -= step;
        } else {
            w.left = -walkRight;
            walk(w, body);
        }
        break;
    case Action::Right:
        if (freeCamera) {
            freeCameraPoint.x += step;
        } else {
            w.right = walkRight;
            walk(w, body);
        }
        break;
    case Action::DebugUp:
        freeCameraPoint.y += step;
        break;
    case Action::DebugDown:
        freeCameraPoint.y -= step;
        break;
    default:
        break;
    }
}

// The left stick walks like the direction keys, at a speed scaled by its deflection; the keys win
// while one of them is held. With the debug view on it moves the debug camera's point instead.
void walkWithStick(float deltaMs, RigidDynamic& body, const KeyBindings& keys)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    if ((stick.x == 0.0f && stick.y == 0.0f) || gameOver || anyDirectionKeyDown(keys))
        return;
    if (freeCamera) {
        freeCameraPoint.x += stick.x * deltaMs * kFreeCameraSpeed;
        freeCameraPoint.z += stick.y * deltaMs * kFreeCameraSpeed;
        return;
    }
    // Stick y is positive when pulled back, towards the player.
    Walk w;
    w.back = walkBack * stick.y;
    w.right = walkRight * stick.x;
    walk(w, body);
}

// The right stick orbits the active camera, as a drag with the left mouse button does.
void orbitWithStick(float deltaMs, const SteeringSettings& settings)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
    const float turn = kStickOrbitSpeed * settings.padSensitivity * deltaMs / 1000.0f;
    const float up = settings.padInvertY ? -1.0f : 1.0f;
    activeCamera->yaw += stick.x * turn;
    activeCamera->pitch = std::clamp(activeCamera->pitch + up * stick.y * turn, -kMaxPitch, kMaxPitch);
}

} // namespace

void PlayerControl::steer(float deltaMs, bool grounded, RigidDynamic& body, const SteeringSettings& settings)
{
    const KeyBindings& keys = *settings.keys;
    if (!anyDirectionKeyDown(keys)) {
        glm::vec3 v = body.getLinearVelocity();
        if (grounded) {
            v.x = static_cast<float>(v.x - sign(v.x) * kBrakeStep);
            v.z = static_cast<float>(v.z - sign(v.z) * kBrakeStep);
        }
        body.setLinearVelocity(v, true);
    }

    playerMoving = false;
    Walk w;
    Action action = Action::Forward;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keysDown[key])
            continue;
        if (gameOver)
            break;
        if (keys.actionForKey(key, action) && actionRow(action).held)
            actWhileHeld(action, deltaMs, w, body);
    }
    walkWithStick(deltaMs, body, keys);
    orbitWithStick(deltaMs, settings);
}

void PlayerControl::jump(bool grounded, RigidDynamic& body)
{
    playerMoving = false;
    jumpPressed = true;
    if (grounded) {
        const glm::vec3 u = body.getLinearVelocity();
        body.setLinearVelocity(glm::vec3(u.x, kJumpSpeed, u.z), true);
        playSound(Sound::Jump);
    }
}

// Lumox turns with the camera (a half turn off, so it shows its back), and the keys walk
// relative to the camera. Both freeze while the debug camera is in use.
void PlayerControl::face(Lumox& player)
{
    if (freeCamera)
        return;
    const float yaw = activeCamera->yaw;
    player.getModel()->setRotation(yaw - glm::pi<float>(), kModelVertical);
    walkBack = glm::vec3(std::cos(yaw + kQuarterTurn), 0.0f, std::sin(yaw + kQuarterTurn));
    walkRight = glm::vec3(std::cos(yaw), 0.0f, std::sin(yaw));
}
