#include "app/Frame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/AppContext.h"
#include "app/EditorMode.h"
#include "app/FrameProfile.h"
#include "app/GameMenus.h"
#include "app/MainLoop.h"
#include "audio/Audio.h"
#include "effects/DropShadow.h"
#include "effects/Hud.h"
#include "effects/ParticleSystem.h"
#include "effects/Sky.h"
#include "game/GameObject.h"
#include "game/Level.h"
#include "game/LevelMotion.h"
#include "game/LevelOrder.h"
#include "game/Lumox.h"
#include "game/Pause.h"
#include "game/Santa.h"
#include "game/ShadowCasters.h"
#include "game/WayArrow.h"
#include "input/ControlsOverlay.h"
#include "input/Input.h"
#include "locale/Translation.h"
#include "platform/GameWindow.h"
#include "play/CameraFollow.h"
#include "play/GameRules.h"
#include "play/PlayerControl.h"
#include "records/TimeTrial.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Frustum.h"
#include "render/Geometry.h"
#include "render/LevelLook.h"
#include "render/MeshPass.h"
#include "render/ModelImport.h"
#include "render/PointLight.h"
#include "render/Shader.h"
#include "render/ShaderVariants.h"
#include "render/SharedShaders.h"

float fpsAccumulatorMs = 0.0f;
float frameCounter = 0.0f;
float shownFps = 0.0f;
float shownFrameTimeMs = 0.0f;
float goalTimerMs = 0.0f;

double cursorX = 0.0;
double cursorY = 0.0;
void (*readCursor)(GLFWwindow* window, double* x, double* y) = windowCursor;

namespace {

constexpr float kQuarterTurn = 1.5707964f;
// The level's name, over the middle of the screen for its first seconds.
constexpr float kLevelTitleShownMs = 4000.0f;
constexpr float kLevelTitleY = 0.6f;
constexpr float kLevelTitleScale = 0.008f;
// The small HUD texts' scale, and where the carrot count ends (the clock's right end).
constexpr float kHudSmallScale = 0.006f;
constexpr float kCarrotCountRight = 0.93f;
// The level's lights: one sun, one lamp.
constexpr LightCounts kLevelLights{1, 1};

std::vector<ShadowSpot> shadowSpots; // refilled every frame; its room is reused

// With the cursor captured its position is unbounded; keep the truncation defined.
int truncateCursor(double value)
{
    if (!(value > static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (!(value < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

glm::vec3 rotateAbout(const glm::vec3& v, float angle, const glm::vec3& axis)
{
    return glm::vec3(glm::rotate(glm::mat4(1.0f), angle, axis) * glm::vec4(v, 0.0f));
}

// The debug keys switch the application's flags; the mesh draw reads its own copy.
void handOnDrawFlags()
{
    drawFlags = {appContext->wireframe, appContext->backfaceCulling, appContext->frustumCulling};
}

void clearFrame() // R1
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set after the clear: the very first frame still shows the start-up white. The sky covers
    // what the scene leaves; the clear colour shows only where the sky is not drawn (wireframe).
    const LevelLook& look = currentLevel().look();
    glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
}

// distance: how far the player camera stays from the rabbit this frame (the debug camera keeps
// the orbit's distance).
void updateActiveCamera(float distance) // R2
{
    readCursor(appContext->window, &cursorX, &cursorY);
    activeCamera->turnFactor = appContext->mouseSensitivity;
    activeCamera->invertY = appContext->invertY;
    // Paused, the view holds too; the cursor is still followed, so resuming does not jump.
    // The editor holds its level still and turns its camera all the same.
    const bool steered = !paused || editorShown();
    activeCamera->update(activeCamera == playerCamera ? distance : orbitDistance, truncateCursor(cursorX),
                         truncateCursor(cursorY), leftMouseDown && steered, rightMouseDown && steered);
}

// The ears are where the eyes are: the active camera's place and orientation.
void moveListenerToCamera()
{
    moveListener(activeCamera->position, activeCamera->viewDirection(), activeCamera->upDirection());
}

// R3: the culling frustum always follows the player camera, also while the debug camera is on.
void updateCullingFrustum()
{
    const float yaw = playerCamera->yaw;
    const float pitch = playerCamera->pitch;
    const glm::vec3 f(std::cos(-yaw) * 0.0f - std::sin(-yaw) * 1.0f, 0.0f,
                      std::cos(-yaw) * -1.0f - std::sin(-yaw) * 0.0f);
    const float c = std::cos(kQuarterTurn);
    const float s = std::sin(kQuarterTurn);
    const glm::vec3 a(f.x * c + f.z * s, 0.0f, f.z * c - f.x * s);
    const glm::vec3 front = glm::normalize(rotateAbout(f, pitch, a));
    const glm::vec3 up = glm::normalize(rotateAbout(front, -kQuarterTurn, a));
    const glm::vec3 eye = playerCamera->position;
    cullingFrustum->setView(eye, eye + front, up);
}

void uploadLights() // R5
{
    activeCamera->uploadData(*cellShader);
    activeCamera->uploadData(*colorShader);
    sun->uploadData(*cellShader);
    lamp->uploadData(*cellShader);
    uploadLevelLook(*cellShader, currentLevel().look());
    uploadLevelLook(*colorShader, currentLevel().look());
    // The cel program's variants have the light counts built in; they are chosen by these.
    sceneLights = kLevelLights;
    cellShader->use();
    cellShader->setUniform("dl_count", kLevelLights.suns);
    cellShader->setUniform("pl_count", kLevelLights.lamps);
    cellShader->setUniform("sl_count", 0);
}

// The title and its menus have the calm loop; a level, the one its file names, dimmed while the
// game is paused. Asked every frame: a loop that plays already goes on.
void chooseMusic()
{
    const bool title = titleShown();
    playMusic(title ? Music::Menu : musicNamed(currentLevel().plan().music));
    dimMusic(paused && !title);
}

// After the solid objects, so that it shades only the pixels they leave; before anything blended.
void drawSky()
{
    sky->draw(*activeCamera, currentLevel().look(), *sun, paused ? 0.0f : deltaTimeMs);
}

// After the objects, so that each disc lies over the surface already drawn, and before the snow.
void drawShadows()
{
    collectShadowSpots(shadowSpots);
    dropShadow->draw(*activeCamera, shadowSpots);
}

void drawSnow(Lumox& player) // R8
{
    particleSystem->spawnPosition = player.getPosition() + currentLevel().plan().snow.above;
    if (!paused)
        particleSystem->update(deltaTimeMs);
    particleSystem->draw();
}

// A message where the HUD puts it, smaller only when its translation would run off the window.
void renderFitted(const std::string& text, float x, float y, float scale)
{
    renderHudText(text, x, y, fittingScale(text, x, scale));
}

void drawLevelTitle()
{
    if (goalTimerMs > kLevelTitleShownMs)
        return;
    const std::string title = tr(currentLevel().title());
    const float scale = fittingScale(title, -kHudRightEdge, kLevelTitleScale);
    renderHudText(title, -0.5f * textWidth(title, scale), kLevelTitleY, scale);
}

// Under the run clock, its right end where the clock's is, on a level that has carrots.
void drawCarrotCount()
{
    const CarrotCount count = carrotCount();
    if (count.total == 0)
        return;
    // TRANSLATORS: %s counts the carrots picked up of the level's, such as 3/5.
    // The pattern as a string_view: the menus' fillIn ("{1}"), seen here in a unity build, would
    // take a std::string pattern and leave the "%s" standing.
    const std::string text = fillIn(std::string_view(tr("carrots %s")), {carrotCountText(count)});
    renderHudText(text, kCarrotCountRight - textWidth(text, kHudSmallScale), 0.70f, kHudSmallScale);
}

void drawHudTexts() // H3, H4, H5
{
    // The frame rate is for those who ask for it (an option), and for the developer; it has
    // nothing to say until its first second is counted.
    if ((appContext->showFps || appContext->debugTools) && shownFps > 0.0f)
        renderHudText(fpsText(shownFps), -0.1f, 0.9f, 0.006f);
    if (appContext->showFrameTime)
        renderHudText(frameTimeText(shownFrameTimeMs), 0.35f, 0.9f, 0.006f);
    goalTimerMs += deltaTimeMs;
    // A menu over the game says what to do there: the goal, its hint row and the level's name
    // give way to it.
    const bool menuShown = menusOpen();
    if (goalTimerMs <= kGoalShownMs && !menuShown) {
        renderFitted(tr("Bring Santa his hat!"), -0.7f, -0.5f, 0.01f);
        drawControlsHint(appContext->keys);
    }
    if (!menuShown)
        drawLevelTitle();
    drawCarrotCount();
    // The way is the player camera's: the debug camera's view has no "ahead" for the rabbit.
    drawWayArrow(*playerCamera, appContext->showWay && currentLevel().plan().showWay && !gameWon && !gameOver);
}

// Over everything else: the menus, then the controls table if F1 asked for it.
void drawControlsHud()
{
    drawEditor();
    drawMenus();
    if (showControls)
        drawControlsOverlay(appContext->keys, appContext->debugTools);
}

// N after a win moves on to the next level; F9 reads the running level's file again. Either way
// the level is built anew and played from its start; a bad file keeps the running level.
void changeLevelIfRequested()
{
    const bool next = nextLevelRequested && gameWon;
    const bool reload = reloadLevelRequested;
    const std::string chosen = takeChosenLevel();
    const WatchChoice watch = takeChosenWatch();
    nextLevelRequested = false;
    reloadLevelRequested = false;
    if (!next && !reload && chosen.empty())
        return;
    std::string target = chosen.empty() ? currentLevel().path() : chosen;
    if (next && chosen.empty()) {
        const std::string name = nextLevelAfter(currentLevel().name(), readLevelOrder(kLevelOrderPath));
        if (name.empty())
            return;
        target = name;
    }
    const char* verb = next || !chosen.empty() ? "started" : "reloaded";
    if (!playLevel(target, verb))
        return;
    // Watching a run is not choosing the level to play next time.
    if (watch == WatchChoice::None && !chosen.empty())
        rememberChosenLevel(chosen);
    if (watch != WatchChoice::None && !watchKeptRun(watch == WatchChoice::Author))
        stopWatching();
}

void presentFrame() // R10
{
    pollEvents();
    markFramePhase(FramePhase::Input);
    gameWindow().swapBuffers();
    markFramePhase(FramePhase::Swap);
}

} // namespace

void countFrame(float deltaMs)
{
    fpsAccumulatorMs += deltaMs;
    frameCounter += 1.0f;
    if (fpsAccumulatorMs >= 1000.0f) {
        shownFps = frameCounter;
        frameCounter = 0.0f;
        shownFrameTimeMs = deltaMs;
        fpsAccumulatorMs -= 1000.0f;
    }
}

std::string fpsText(float fps)
{
    return "fps:" + std::to_string(static_cast<int>(fps));
}

std::string frameTimeText(float frameTimeMs)
{
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(frameTimeMs));
    std::string text = digits;
    // Compared unrounded: 9.6 rounds to 10 yet still gets the first zero.
    if (frameTimeMs < 9.5f)
        text = "0" + text;
    if (frameTimeMs < 99.5f)
        text = "0" + text;
    return "ft:" + text + "ms";
}

bool playLevel(const std::string& nameOrPath, const char* verb)
{
    if (!switchLevel(nameOrPath))
        return false;
    std::printf("level %s %s\n", currentLevel().name().c_str(), verb);
    std::fflush(stdout);
    resetRules();
    goalTimerMs = 0.0f;
    // A new level is a new race: its own best time and ghost, and a clock waiting for the first step.
    startTimeTrial(gameWon);
    return true;
}

void runFrame()
{
    clearTextBoxes(); // the layout check sees one frame's texts
    handOnDrawFlags();
    clearFrame();
    const float viewDistance = cameraFollow.viewDistance(orbitDistance, gameWon, paused, deltaTimeMs);
    updateActiveCamera(viewDistance);
    if (!editorShown()) // the editor's camera goes where it is put, walls or not
        cameraFollow.keepOutOfWalls(viewDistance, deltaTimeMs);
    moveListenerToCamera();
    updateCullingFrustum();
    activeCamera->uploadData(*spriteShader); // R4

    changeLevelIfRequested();
    chooseMusic();
    changeEditorIfRequested();
    const auto player = std::static_pointer_cast<Lumox>(findObject("Lumox"));
    float watchedYaw = 0.0f;
    bool watchedWalking = false;
    player->animate = watchedPose(watchedYaw, watchedWalking) ? watchedWalking : playerMoving;
    noticeRunInput(playerMoving || jumpPressed);
    const auto santa = std::static_pointer_cast<Santa>(findObject("Santa"));

    uploadLights();
    particleSystem->setCamera(*activeCamera); // R6
    markFramePhase(FramePhase::SetUp, PhaseEnd::Resumes);
    if (!paused)
        pickUpHat(*player);
    markFramePhase(FramePhase::Rules);
    // The object pass: what is drawn until its end is drawn then, nearest first, every fill before
    // any outline.
    meshPass.setViewer(activeCamera->position);
    meshPass.setFlushes(true);
    meshPass.setLens(activeCamera->pixelsPerUnit(static_cast<float>(appContext->height)));
    meshPass.setLamp({lamp->position, lamp->reach()});
    meshPass.begin();
    if (signModel) // a level may have no sign
        signModel->draw(true, false, 0.0f); // R7
    markFramePhase(FramePhase::SetUp);
    countFrame(measuredFrameMs);             // H1: the read-outs count paused frames too
    drawSceneObjects(deltaTimeMs);
    meshPass.end();
    meshPass.setFlushes(false);
    drawSky(); // counted with the objects: it paints what they leave
    markFramePhase(FramePhase::Objects);
    drawShadows();
    markFramePhase(FramePhase::Shadows);
    drawGhost(deltaTimeMs);
    markFramePhase(FramePhase::TimeTrial);
    drawSnow(*player);
    markFramePhase(FramePhase::Particles);
    // The title stands in for the HUD.
    const bool hudShown = !titleShown() && !editorShown();
    if (hudShown)
        drawHearts(player->lives); // H2
    if (activeCamera == debugCamera)
        cullingFrustum->drawView(*activeCamera); // R9
    if (hudShown)
        drawHudTexts();
    markFramePhase(FramePhase::Hud, PhaseEnd::Resumes);

    // A restart ends a pause (the input handling saw to that), so paused means no rule at all.
    if (!paused)
        applyRules(*player);
    markFramePhase(FramePhase::Rules);
    // The after-run panel says it on its heading; after a restart that keeps the game won, or
    // with no menu, the HUD does.
    const bool panelShown = menusOpen();
    if (gameOver && !panelShown)
        renderFitted(tr("Game over"), -0.3f, 0.0f, 0.01f); // H6
    if (gameWon) {
        if (!panelShown)
            renderFitted(tr("You won"), -0.3f, 0.0f, 0.01f); // H7
        settleWin(*player, *santa);
    }
    drawControlsHud();
    markFramePhase(FramePhase::Hud);
    if (hudShown)
        drawRunClock();
    markFramePhase(FramePhase::TimeTrial);
    playerControl.face(*player, deltaTimeMs);
    markFramePhase(FramePhase::Rules);
    presentFrame();
}
