#include "app/InputActions.h"

#include <algorithm>
#include <cstdio>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/EditorMode.h"
#include "app/GameMenus.h"
#include "audio/Audio.h"
#include "game/GameObject.h"
#include "game/Pause.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "play/PlayerControl.h"
#include "physics/Physics.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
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

void actOnPress(Action action, bool grounded, RigidDynamic& body)
{
    switch (action) {
    case Action::Jump:
        if (!watchingRun())
            playerControl.jump(grounded, body);
        break;
    case Action::CameraBehind:
        playerControl.requestCameraBehind();
        break;
    case Action::FrameTime:
        appContext->showFrameTime = !appContext->showFrameTime;
        say(appContext->showFrameTime ? "frame time on\n" : "frame time off\n");
        break;
    case Action::Wireframe:
        if (!drawsWireframe()) {
            say("no wireframe view on this platform\n");
            break;
        }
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

// A press acts unless the game is paused and the action is one that moves the world.
void pressed(Action action, bool grounded, RigidDynamic& body)
{
    if (!paused || actionRow(action).whilePaused)
        actOnPress(action, grounded, body);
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

SteeringSettings steeringSettings()
{
    SteeringSettings settings;
    settings.keys = &appContext->keys;
    settings.padSensitivity = appContext->padSensitivity;
    settings.padInvertY = appContext->padInvertY;
    settings.mayWalk = !menusOpen();
    return settings;
}

} // namespace

void focusCallback(GLFWwindow*, int focused)
{
    // Switching to another window never costs a heart; coming back waits for the player.
    if (!focused && inputPasses >= 2)
        setPaused(true);
}

void handleInput(float deltaMs)
{
    inputPasses = std::min(inputPasses + 1, 2);
    // A menu shows the cursor and lets it go; playing captures it.
    gameWindow().freeCursor(menusOpen() || !capturesCursor());
    pollGamepad();

    const auto player = findObject("Lumox");
    const bool grounded = groundProbe(player->getPosition(), player->getActor());
    auto& body = static_cast<RigidDynamic&>(*player->getActor());

    jumpPressed = false;
    // A watched run steers itself; the view may still be turned.
    if (!paused && !watchingRun())
        playerControl.steer(deltaMs, grounded, body, steeringSettings());
    else if (!paused)
        playerControl.orbit(deltaMs, steeringSettings());

    Action action = Action::Forward;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keysPressed[key])
            continue;
        keysPressed[key] = false;
        if (editorTakesPress(key, -1) || menusTakePress(key, -1))
            continue;
        // A watched run is left the way it was chosen: Escape goes back to the level select (P
        // still pauses it to look).
        if (key == GLFW_KEY_ESCAPE && watchingRun() && !paused) {
            leaveWatchingForLevels();
            continue;
        }
        if (appContext->keys.actionForKey(key, action))
            pressed(action, grounded, body);
    }
    for (std::size_t button = 0; button < kPadButtonCount; ++button) {
        if (!padButtonsPressed[button])
            continue;
        padButtonsPressed[button] = false;
        if (editorTakesPress(-1, static_cast<int>(button)) || menusTakePress(-1, static_cast<int>(button)))
            continue;
        if (actionForPadButton(button, action))
            pressed(action, grounded, body);
    }
}
