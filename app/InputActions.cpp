#include "app/InputActions.h"

#include <algorithm>
#include <cstdio>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/Frame.h"
#include "app/GameMenus.h"
#include "audio/Audio.h"
#include "game/GameObject.h"
#include "game/Pause.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "records/TimeTrial.h"
#include "render/Camera.h"

namespace {

// Input handling passes so far (stops counting at 2). The window system settles the focus while
// the window appears (under X without a window manager it may take it away again); those changes
// arrive in the first event poll, before the player has seen a frame, and are no one leaving.
int inputPasses = 0;

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

double sign(float value)
{
    return value > 0.0f ? 1.0 : (value < 0.0f ? -1.0 : 0.0);
}

bool walks(Action action)
{
    return action == Action::Forward || action == Action::Back || action == Action::Left ||
           action == Action::Right;
}

bool anyDirectionKeyDown()
{
    Action action = Action::Forward;
    for (int key = 0; key < kKeyCount; ++key) {
        if (keysDown[key] && appContext->keys.actionForKey(key, action) && walks(action))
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

void actOnPress(Action action, bool grounded, RigidDynamic& body)
{
    switch (action) {
    case Action::Jump:
        playerMoving = false;
        jumpPressed = true;
        // A lost rabbit stays where it fell: only a restart brings it back to its feet.
        if (grounded && !gameOver) {
            const glm::vec3 u = body.getLinearVelocity();
            body.setLinearVelocity(glm::vec3(u.x, kJumpSpeed, u.z), true);
            playSound(Sound::Jump);
        }
        break;
    case Action::FrameTime:
        appContext->showFrameTime = !appContext->showFrameTime;
        say(appContext->showFrameTime ? "frame time on\n" : "frame time off\n");
        break;
    case Action::Wireframe:
        appContext->wireframe = !appContext->wireframe;
        glPolygonMode(GL_FRONT_AND_BACK, appContext->wireframe ? GL_LINE : GL_FILL);
        say(appContext->wireframe ? "wireframe on\n" : "wireframe off\n");
        break;
    case Action::BackfaceCulling:
        appContext->backfaceCulling = !appContext->backfaceCulling;
        if (appContext->backfaceCulling) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        say(appContext->backfaceCulling ? "backface culling on\n" : "backface culling off\n");
        break;
    case Action::Restart:
        // A restart is a fresh start: it also ends a pause.
        setPaused(false);
        restartRequested = true;
        break;
    case Action::NextLevel:
        nextLevelRequested = true;
        break;
    case Action::ReloadLevel:
        // A reload restarts the level as F5 does, so it also ends a pause.
        setPaused(false);
        reloadLevelRequested = true;
        break;
    case Action::DebugCamera:
        freeCamera = !freeCamera;
        activeCamera = freeCamera ? debugCamera : playerCamera;
        break;
    case Action::Mute:
        appContext->mute = !appContext->mute;
        setAudioMuted(appContext->mute);
        say(appContext->mute ? "mute on\n" : "mute off\n");
        break;
    case Action::Ghost:
        toggleGhost();
        break;
    case Action::FrustumCulling:
        appContext->frustumCulling = !appContext->frustumCulling;
        say(appContext->frustumCulling ? "frustrum culling on\n" : "frustrum culling off\n");
        break;
    case Action::Pause:
        setPaused(!paused);
        break;
    case Action::Help:
        showControls = !showControls;
        break;
    case Action::Fullscreen:
        fullscreenRequested = true;
        break;
    default:
        break;
    }
}

// A lost rabbit no longer walks, and an after-run panel takes the walk keys for its entries.
bool mayWalk()
{
    return !gameOver && !menusOpen();
}

// A press acts unless the game is paused and the action is one that moves the world.
void pressed(Action action, bool grounded, RigidDynamic& body)
{
    if (!paused || actionRow(action).whilePaused)
        actOnPress(action, grounded, body);
}

// The left stick walks like the direction keys, at a speed scaled by its deflection; the keys win
// while one of them is held. With the debug view on it moves the debug camera's point instead.
void walkWithStick(float deltaMs, RigidDynamic& body)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    if ((stick.x == 0.0f && stick.y == 0.0f) || !mayWalk() || anyDirectionKeyDown())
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
void orbitWithStick(float deltaMs)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
    const float turn = kStickOrbitSpeed * appContext->padSensitivity * deltaMs / 1000.0f;
    const float up = appContext->padInvertY ? -1.0f : 1.0f;
    activeCamera->yaw += stick.x * turn;
    activeCamera->pitch = std::clamp(activeCamera->pitch + up * stick.y * turn, -kMaxPitch, kMaxPitch);
}

// The pad's buttons act as the actions of the table, by the same edge rule as keys.
bool actionForPadButton(std::size_t button, Action& action)
{
    for (const ActionRow& row : kActionRows) {
        if (padButtonOf(row) == static_cast<int>(button)) {
            action = row.action;
            return true;
        }
    }
    return false;
}

// Braking, the held keys and the sticks: everything that moves the player or the cameras.
void steer(float deltaMs, bool grounded, RigidDynamic& body)
{
    if (!anyDirectionKeyDown()) {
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
        if (!mayWalk())
            break;
        if (appContext->keys.actionForKey(key, action) && actionRow(action).held)
            actWhileHeld(action, deltaMs, w, body);
    }
    walkWithStick(deltaMs, body);
    orbitWithStick(deltaMs);
}

} // namespace

void focusCallback(GLFWwindow*, int focused)
{
    // Switching to another window never costs a heart; coming back waits for the player.
    if (!focused && inputPasses >= 2)
        setPaused(true);
}

void handleInput(GLFWwindow* window, float deltaMs)
{
    inputPasses = std::min(inputPasses + 1, 2);
    // A menu shows the cursor and lets it go; playing captures it.
    glfwSetInputMode(window, GLFW_CURSOR, menusOpen() ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    pollGamepad();

    const auto player = findObject("Lumox");
    const bool grounded = groundProbe(player->getPosition(), player->getActor());
    auto& body = static_cast<RigidDynamic&>(*player->getActor());

    jumpPressed = false;
    if (!paused)
        steer(deltaMs, grounded, body);

    Action action = Action::Forward;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keysPressed[key])
            continue;
        keysPressed[key] = false;
        if (menusTakePress(key, -1))
            continue;
        if (appContext->keys.actionForKey(key, action))
            pressed(action, grounded, body);
    }
    for (std::size_t button = 0; button < kPadButtonCount; ++button) {
        if (!padButtonsPressed[button])
            continue;
        padButtonsPressed[button] = false;
        if (menusTakePress(-1, static_cast<int>(button)))
            continue;
        if (actionForPadButton(button, action))
            pressed(action, grounded, body);
    }
}
