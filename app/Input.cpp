/*
 * Turns keyboard, mouse and pad input into player velocity, camera movement and debug switches.
 * The callbacks only record state in shared arrays and flags; handleInput() later reads it and
 * acts. One pass runs in a fixed order: brake the player, apply held keys, apply the sticks, then
 * act on new presses. Later steps build on earlier ones: walking overwrites the braked velocity,
 * and a jump overrides the moving flag that walking set.
 */
#include "app/Input.h"

#include <algorithm>
#include <cstdio>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/Frame.h"
#include "app/Gamepad.h"
#include "app/TimeTrial.h"
#include "audio/Audio.h"
#include "game/GameObject.h"
#include "physics/Physics.h"
#include "render/Camera.h"

// All three are indexed by GLFW key code, so a code must pass isKey() before it is used here.
std::array<bool, kKeyCount> keysDown{};
std::array<bool, kKeyCount> keysPressed{};
std::array<bool, kKeyCount> keysLatched{};
bool leftMouseDown = false;
bool rightMouseDown = false;
float orbitDistance = 6.0f;
bool freeCamera = false;
glm::vec3 freeCameraPoint{0.0f, 6.0f, 10.0f};
// walk() drops the y part of these two, so only their horizontal direction counts. While they are
// zero, a direction key stops the player instead of moving it.
glm::vec3 walkBack{0.0f};
glm::vec3 walkRight{0.0f};
bool playerMoving = false;
bool restartRequested = false;
bool jumpPressed = false;

namespace {

bool isKey(int key)
{
    // GLFW reports a key it cannot name as -1, which would index before the start of the arrays.
    return key >= 0 && key < kKeyCount;
}

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

double sign(float value)
{
    return value > 0.0f ? 1.0 : (value < 0.0f ? -1.0 : 0.0);
}

// Decides two things: whether the player brakes, and whether the left stick is ignored.
bool anyDirectionKeyDown()
{
    for (int key : {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D, GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT,
                    GLFW_KEY_RIGHT}) {
        if (keysDown[key])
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

// Replaces the horizontal velocity but keeps the vertical one, so falling and jumping carry on. It
// runs once per held key with the same Walk, and the last call has the full sum. With W and D
// held, D (68) comes first and sets right alone, then W (87) sets right plus forward.
void walk(const Walk& w, RigidDynamic& body)
{
    const glm::vec3 velocity = kWalkSpeed * (w.forward + w.back + w.left + w.right);
    const glm::vec3 u = body.getLinearVelocity();
    body.setLinearVelocity(glm::vec3(velocity.x, u.y, velocity.z), true);
    playerMoving = true;
}

void actOnHeldKey(int key, float deltaMs, Walk& w, RigidDynamic& body)
{
    const float step = deltaMs * kFreeCameraSpeed;
    switch (key) {
    case GLFW_KEY_W:
    case GLFW_KEY_UP:
        if (freeCamera) {
            freeCameraPoint.z -= step;
        } else {
            w.forward = -walkBack;
            walk(w, body);
        }
        break;
    case GLFW_KEY_S:
    case GLFW_KEY_DOWN:
        if (freeCamera) {
            freeCameraPoint.z += step;
        } else {
            w.back = walkBack;
            walk(w, body);
        }
        break;
    case GLFW_KEY_A:
    case GLFW_KEY_LEFT:
        if (freeCamera) {
            freeCameraPoint.x -= step;
        } else {
            w.left = -walkRight;
            walk(w, body);
        }
        break;
    case GLFW_KEY_D:
    case GLFW_KEY_RIGHT:
        if (freeCamera) {
            freeCameraPoint.x += step;
        } else {
            w.right = walkRight;
            walk(w, body);
        }
        break;
    case GLFW_KEY_9:
        freeCameraPoint.y += step;
        break;
    case GLFW_KEY_0:
        freeCameraPoint.y -= step;
        break;
    default:
        break;
    }
}

void actOnPressedKey(GLFWwindow* window, int key, bool grounded, RigidDynamic& body)
{
    switch (key) {
    case GLFW_KEY_ESCAPE:
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        break;
    case GLFW_KEY_SPACE:
        // Presses come after held keys, so this undoes the true that walk() set in the same pass.
        // jumpPressed is set in mid-air too, while the velocity changes only on the ground.
        playerMoving = false;
        jumpPressed = true;
        if (grounded) {
            const glm::vec3 u = body.getLinearVelocity();
            // Keeping x and z lets a running jump carry its speed.
            body.setLinearVelocity(glm::vec3(u.x, kJumpSpeed, u.z), true);
            playSound(Sound::Jump);
        }
        break;
    case GLFW_KEY_F2:
        appContext->showFrameTime = !appContext->showFrameTime;
        say(appContext->showFrameTime ? "frame time on\n" : "frame time off\n");
        break;
    case GLFW_KEY_F3:
        appContext->wireframe = !appContext->wireframe;
        glPolygonMode(GL_FRONT_AND_BACK, appContext->wireframe ? GL_LINE : GL_FILL);
        say(appContext->wireframe ? "wireframe on\n" : "wireframe off\n");
        break;
    case GLFW_KEY_F4:
        appContext->backfaceCulling = !appContext->backfaceCulling;
        if (appContext->backfaceCulling) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        say(appContext->backfaceCulling ? "backface culling on\n" : "backface culling off\n");
        break;
    case GLFW_KEY_F5:
        restartRequested = true;
        break;
    case GLFW_KEY_F6:
        freeCamera = !freeCamera;
        activeCamera = freeCamera ? debugCamera : playerCamera;
        break;
    case GLFW_KEY_M:
        appContext->mute = !appContext->mute;
        setAudioMuted(appContext->mute);
        say(appContext->mute ? "mute on\n" : "mute off\n");
        break;
    case GLFW_KEY_G:
        toggleGhost();
        break;
    case GLFW_KEY_F8:
        appContext->frustumCulling = !appContext->frustumCulling;
        say(appContext->frustumCulling ? "frustrum culling on\n" : "frustrum culling off\n");
        break;
    default:
        break;
    }
}

// The left stick walks like the direction keys, at a speed scaled by its deflection; the keys win
// while one of them is held. With the debug view on it moves the debug camera's point instead.
void walkWithStick(float deltaMs, RigidDynamic& body)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    // A centred stick must return before walk(), which would set the horizontal velocity to zero
    // at once and cut short the gradual braking.
    if ((stick.x == 0.0f && stick.y == 0.0f) || gameOver || anyDirectionKeyDown())
        return;
    if (freeCamera) {
        freeCameraPoint.x += stick.x * deltaMs * kFreeCameraSpeed;
        freeCameraPoint.z += stick.y * deltaMs * kFreeCameraSpeed;
        return;
    }
    // Stick y is positive when pulled back, towards the player.
    Walk w;
    // Signed values make two contributions enough: a stick pushed fully forward has y = -1 and
    // gives -walkBack, the same as W.
    w.back = walkBack * stick.y;
    w.right = walkRight * stick.x;
    walk(w, body);
}

// The right stick orbits the active camera, as a drag with the left mouse button does.
void orbitWithStick(float deltaMs)
{
    const Stick stick = deadZoned(gamepad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], gamepad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
    // kStickOrbitSpeed is per second, unlike kFreeCameraSpeed, which is per millisecond. Full
    // deflection for 500 ms turns by half of kStickOrbitSpeed.
    const float turn = kStickOrbitSpeed * deltaMs / 1000.0f;
    activeCamera->yaw += stick.x * turn;
    activeCamera->pitch = std::clamp(activeCamera->pitch + stick.y * turn, -kMaxPitch, kMaxPitch);
}

// The pad's buttons act as the keys they stand for, by the same edge rule.
int keyForPadButton(std::size_t button)
{
    switch (button) {
    case GLFW_GAMEPAD_BUTTON_A: return GLFW_KEY_SPACE;
    case GLFW_GAMEPAD_BUTTON_START: return GLFW_KEY_F5;
    case GLFW_GAMEPAD_BUTTON_BACK: return GLFW_KEY_F2;
    default: return GLFW_KEY_UNKNOWN;
    }
}

} // namespace

// GLFW_REPEAT matches neither branch, so holding a key down does not count as new presses.
void keyCallback(GLFWwindow*, int key, int, int action, int)
{
    if (!isKey(key))
        return;
    const auto i = static_cast<std::size_t>(key);
    if (action == GLFW_PRESS)
        latchPress(keysDown, keysPressed, keysLatched, i);
    else if (action == GLFW_RELEASE)
        latchRelease(keysDown, keysLatched, i);
}

void mouseButtonCallback(GLFWwindow*, int button, int action, int)
{
    const bool down = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_LEFT)
        leftMouseDown = down;
    else if (button == GLFW_MOUSE_BUTTON_RIGHT)
        rightMouseDown = down;
}

void scrollCallback(GLFWwindow*, double, double yOffset)
{
    orbitDistance -= static_cast<float>(yOffset) * kScrollStep;
}

void handleInput(GLFWwindow* window, float deltaMs)
{
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    pollGamepad();

    // The level must hold an object of this name with a dynamic actor, as the cast below is
    // unchecked.
    const auto player = findObject("Lumox");
    // Probed once, before any velocity changes, so all presses of this pass share the answer.
    // Space and pad A together set the same jump speed twice rather than adding up.
    const bool grounded = groundProbe(player->getPosition(), player->getActor());
    auto& body = static_cast<RigidDynamic&>(*player->getActor());

    // Braking moves x and z towards zero by a fixed step: 2 becomes 2 - kBrakeStep, -2 becomes -2
    // + kBrakeStep, and 0 stays. In the air the speed is kept.
    if (!anyDirectionKeyDown()) {
        glm::vec3 v = body.getLinearVelocity();
        if (grounded) {
            v.x = static_cast<float>(v.x - sign(v.x) * kBrakeStep);
            v.z = static_cast<float>(v.z - sign(v.z) * kBrakeStep);
        }
        body.setLinearVelocity(v, true);
    }

    // Both flags describe a single pass, so they are cleared before anything can set them.
    playerMoving = false;
    jumpPressed = false;
    Walk w;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keysDown[key])
            continue;
        // Game over stops walking, but the presses below still act, so F5 can request a restart.
        if (gameOver)
            break;
        actOnHeldKey(key, deltaMs, w, body);
    }
    walkWithStick(deltaMs, body);
    orbitWithStick(deltaMs);

    for (int key = 0; key < kKeyCount; ++key) {
        if (!keysPressed[key])
            continue;
        // Clearing the entry makes one press act once, however long the key stays down.
        keysPressed[key] = false;
        actOnPressedKey(window, key, grounded, body);
    }
    for (std::size_t button = 0; button < kPadButtonCount; ++button) {
        if (!padButtonsPressed[button])
            continue;
        padButtonsPressed[button] = false;
        if (const int key = keyForPadButton(button); key != GLFW_KEY_UNKNOWN)
            actOnPressedKey(window, key, grounded, body);
    }
}
