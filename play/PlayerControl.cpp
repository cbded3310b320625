#include "play/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "audio/Audio.h"
#include "game/Lumox.h"
#include "input/Controls.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "play/Feel.h"
#include "play/GameRules.h"
#include "records/TimeTrial.h"
#include "render/Camera.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

PlayerControl playerControl;

namespace {

constexpr float kQuarterTurn = 1.5707964f;
// Below this horizontal speed (units per second) the rabbit counts as standing: the camera holds.
constexpr float kStandingSpeed = 1.0f;
// The heights, from the body's centre (3 above its bottom), at which the way ahead is checked for
// a wall: close to the feet too, so that a floe's side barely above them counts.
constexpr float kWallCheckHeights[] = {-2.9f, -1.5f, 0.0f, 1.5f, 2.9f};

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
    bool any = false;

    glm::vec3 sum() const { return forward + back + left + right; }
};

void walk(const Walk& w, RigidDynamic& body)
{
    const glm::vec3 velocity = kWalkSpeed * w.sum();
    const glm::vec3 u = body.getLinearVelocity();
    body.setLinearVelocity(glm::vec3(velocity.x, u.y, velocity.z), true);
    playerMoving = true;
}

void actWhileHeld(Action action, float deltaMs, Walk& w)
{
    const float step = deltaMs * kFreeCameraSpeed;
    switch (action) {
    case Action::Forward:
        if (freeCamera)
            freeCameraPoint.z -= step;
        else
            w.forward = -walkBack;
        break;
    case Action::Back:
        if (freeCamera)
            freeCameraPoint.z += step;
        else
            w.back = walkBack;
        break;
    case Action::Left:
        if (freeCamera)
            freeCameraPoint.x -= step;
        else
            w.left = -walkRight;
        break;
    case Action::Right:
        if (freeCamera)
            freeCameraPoint.x += step;
        else
            w.right = walkRight;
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
    w.any = w.any || (walks(action) && !freeCamera);
}

// The held keys' walk; the debug view's keys move its point instead.
Walk heldWalk(float deltaMs, const KeyBindings& keys)
{
    Walk w;
    Action action = Action::Forward;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keysDown[key])
            continue;
        if (gameOver)
            break;
        if (keys.actionForKey(key, action) && actionRow(action).held)
            actWhileHeld(action, deltaMs, w);
    }
    return w;
}

// The left stick walks like the direction keys, at a speed scaled by its deflection; the keys win
// while one of them is held. With the debug view on it moves the debug camera's point instead.
bool stickWalk(float deltaMs, const KeyBindings& keys, Walk& w)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    if ((stick.x == 0.0f && stick.y == 0.0f) || gameOver || anyDirectionKeyDown(keys))
        return false;
    if (freeCamera) {
        freeCameraPoint.x += stick.x * deltaMs * kFreeCameraSpeed;
        freeCameraPoint.z += stick.y * deltaMs * kFreeCameraSpeed;
        return false;
    }
    // Stick y is positive when pulled back, towards the player.
    w = Walk{};
    w.back = walkBack * stick.y;
    w.right = walkRight * stick.x;
    w.any = true;
    return true;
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

glm::vec2 horizontal(const glm::vec3& v)
{
    return {v.x, v.z};
}

// from moved towards to by at most step.
glm::vec2 moveTowards(const glm::vec2& from, const glm::vec2& to, float step)
{
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    return length <= step ? to : from + d * (step / length);
}

// The part of a walk that pushes into a wall close ahead is taken away: the rabbit slides along
// it, and down it, instead of being held up by the push.
glm::vec2 withoutPushIntoWalls(const RigidDynamic& body, glm::vec2 velocity)
{
    const float speed = glm::length(velocity);
    if (!(speed > 0.0f))
        return velocity;
    const glm::vec2 d = velocity / speed;
    // From the centre to the side of the box along d, then the reach.
    const float side = kLumoxHalfExtents.x / std::max(std::fabs(d.x), std::fabs(d.y));
    const glm::vec3 centre = body.getGlobalPose().p;
    const glm::vec3 along(d.x, 0.0f, d.y);
    for (const float height : kWallCheckHeights) {
        const glm::vec3 from = centre + glm::vec3(0.0f, height, 0.0f);
        const RayHit hit = castRayStatic(from, from + along * (side + kWallReach));
        if (!hit.hit || std::fabs(hit.normal.y) > 0.5f)
            continue;
        const glm::vec2 n(hit.normal.x, hit.normal.z);
        const float into = glm::dot(velocity, n);
        if (into < 0.0f)
            velocity -= into * n;
    }
    return velocity;
}

// The turn about the vertical that shows the model's back to a camera looking along direction.
float facingAlong(const glm::vec3& direction)
{
    return std::atan2(-direction.x, direction.z);
}

// The shortest signed turn from a to b, within -pi..pi.
float turnBetween(float a, float b)
{
    return std::remainder(b - a, glm::two_pi<float>());
}

float followRate(FollowSpeed speed)
{
    switch (speed) {
    case FollowSpeed::Off:
        return 0.0f;
    case FollowSpeed::Slow:
        return kFollowRateSlow;
    case FollowSpeed::Normal:
        break;
    }
    return kFollowRateNormal;
}

} // namespace

void PlayerControl::steer(float deltaMs, bool grounded, RigidDynamic& body, const SteeringSettings& settings)
{
    const KeyBindings& keys = *settings.keys;
    const bool keyHeld = anyDirectionKeyDown(keys);
    if (!keyHeld && style == ControlStyle::Classic) {
        glm::vec3 v = body.getLinearVelocity();
        if (grounded) {
            v.x = static_cast<float>(v.x - sign(v.x) * kBrakeStep);
            v.z = static_cast<float>(v.z - sign(v.z) * kBrakeStep);
        }
        body.setLinearVelocity(v, true);
    }

    playerMoving = false;
    Walk w = heldWalk(deltaMs, keys);
    stickWalk(deltaMs, keys, w);
    // An after-run panel takes the walk keys and the stick for its entries.
    if (!settings.mayWalk)
        w = Walk{};
    if (style == ControlStyle::Classic) {
        if (w.any)
            walk(w, body);
    } else {
        glm::vec3 wish = w.any ? w.sum() : glm::vec3(0.0f);
        // Two keys at once walk as fast as one.
        if (glm::length(wish) > 1.0f)
            wish = glm::normalize(wish);
        steerFollow(deltaMs, grounded, body, wish);
    }
    orbitWithStick(deltaMs, settings);
}

void PlayerControl::orbit(float deltaMs, const SteeringSettings& settings)
{
    orbitWithStick(deltaMs, settings);
}

void PlayerControl::steerFollow(float deltaMs, bool grounded, RigidDynamic& body, const glm::vec3& wish)
{
    wish_ = wish;
    const float dt = deltaMs / 1000.0f;
    const bool wants = glm::length(wish) > 0.0f;
    const glm::vec3 v = body.getLinearVelocity();
    glm::vec2 h = horizontal(v);
    const glm::vec2 wanted = horizontal(wish) * kWalkSpeed;
    if (grounded)
        h = wants ? wanted : moveTowards(h, glm::vec2(0.0f), kStopDeceleration * dt);
    else if (wants)
        h = moveTowards(h, wanted, kAirAcceleration * dt);
    h = withoutPushIntoWalls(body, h);
    body.setLinearVelocity(glm::vec3(h.x, v.y, h.y), true);
    playerMoving = wants;
}

void PlayerControl::jump(bool grounded, RigidDynamic& body)
{
    playerMoving = false;
    jumpPressed = true;
    // Lost, the rabbit no longer jumps either: it stays where it fell until the restart.
    if (grounded && !gameOver) {
        const glm::vec3 u = body.getLinearVelocity();
        body.setLinearVelocity(glm::vec3(u.x, kJumpSpeed, u.z), true);
        playSound(Sound::Jump);
    }
}

// Classic: Lumox turns with the camera (a half turn off, so it shows its back), and the keys walk
// relative to the camera. Both freeze while the debug camera is in use, in either style.
void PlayerControl::face(Lumox& player, float deltaMs)
{
    if (freeCamera)
        return;
    if (style == ControlStyle::Follow)
        faceFollow(player, deltaMs);
    const float yaw = activeCamera->yaw;
    if (style == ControlStyle::Classic) {
        facing_ = yaw - glm::pi<float>();
        facingKnown_ = true;
    }
    // A watched run's rabbit faces as it faced in that run, in either style.
    float watchedYaw = 0.0f;
    bool walking = false;
    if (watchedPose(watchedYaw, walking))
        facing_ = watchedYaw;
    player.facing = facing_;
    player.getModel()->setRotation(facing_, kModelVertical);
    walkBack = glm::vec3(std::cos(yaw + kQuarterTurn), 0.0f, std::sin(yaw + kQuarterTurn));
    walkRight = glm::vec3(std::cos(yaw), 0.0f, std::sin(yaw));
}

void PlayerControl::faceFollow(Lumox& player, float deltaMs)
{
    Camera& camera = *activeCamera;
    if (!facingKnown_) {
        facing_ = camera.yaw - glm::pi<float>();
        facingKnown_ = true;
        lastYaw_ = camera.yaw;
        lastPitch_ = camera.pitch;
        sinceSteeredMs_ = kFollowDelayMs;
    }
    const float dt = deltaMs / 1000.0f;
    const bool steered = camera.yaw != lastYaw_ || camera.pitch != lastPitch_;
    sinceSteeredMs_ = steered ? 0.0f : sinceSteeredMs_ + deltaMs;

    if (glm::length(wish_) > 0.0f) {
        const float turn = turnBetween(facing_, facingAlong(wish_));
        const float most = kTurnSpeed * dt;
        facing_ += std::clamp(turn, -most, most);
        facing_ = std::remainder(facing_, glm::two_pi<float>());
    }

    // Behind the rabbit the camera's yaw is its facing plus a half turn. Running across the view
    // swings it most; running towards the camera (a half turn off) not at all.
    const float behind = facing_ + glm::pi<float>();
    const float speed = glm::length(horizontal(player.body->getLinearVelocity()));
    if (cameraBehindRequested_) {
        camera.yaw += turnBetween(camera.yaw, behind);
    } else if (speed > kStandingSpeed && glm::length(wish_) > 0.0f && sinceSteeredMs_ >= kFollowDelayMs) {
        const float rate = followRate(followSpeed) * std::min(speed / kWalkSpeed, 1.0f);
        camera.yaw += rate * std::sin(turnBetween(camera.yaw, behind)) * dt;
    }
    cameraBehindRequested_ = false;
    lastYaw_ = camera.yaw;
    lastPitch_ = camera.pitch;
}

void PlayerControl::restart()
{
    facingKnown_ = false;
    wish_ = glm::vec3(0.0f);
    cameraBehindRequested_ = false;
}
