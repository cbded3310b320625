#include "app/MainLoop.h"

#include <GL/glew.h>

#include "app/AppContext.h"
#include "app/EditorMode.h"
#include "app/FixedStep.h"
#include "app/Frame.h"
#include "app/FrameProfile.h"
#include "app/GameMenus.h"
#include "app/InputActions.h"
#include "audio/Audio.h"
#include "files/MipLevelFiles.h"
#include "files/VettedModels.h"
#include "game/GameObject.h"
#include "game/Level.h"
#include "game/LevelMotion.h"
#include "game/Pause.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "locale/Translation.h"
#include "physics/Physics.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "play/CameraFollow.h"
#include "play/GameRules.h"
#include "play/PlayerControl.h"
#include "records/TimeTrial.h"
#include "share/TimesBoard.h"
#include "files/KeptFile.h"
#include "render/Camera.h"
#include "render/Console.h"
#include "render/DataPaths.h"
#include "render/ImportCheck.h"
#include "render/ModelImport.h"

Hook initCallback = nullptr;
Hook frameCallback = nullptr;
Hook cleanupCallback = nullptr;

float deltaTimeMs = 0.0f;
float measuredFrameMs = 0.0f;
float physicsAccumulatorMs = 0.0f;

std::string startLevel;
int startWidth = 0;
int startHeight = 0;
bool startHeadless = false;

double (*frameClock)() = windowClock;
void (*pollEvents)() = pollWindowEvents;

namespace {

// The clock is kept as float seconds, so frame times have float resolution.
float lastTime = 0.0f;

void cleanUp() {}

CameraLens cameraLens()
{
    CameraLens lens;
    lens.fov = appContext->fov;
    lens.aspect = static_cast<float>(appContext->width) / static_cast<float>(appContext->height);
    lens.nearPlane = appContext->nearPlane;
    lens.farPlane = appContext->farPlane;
    return lens;
}

// How the rabbit and the camera play, as the settings say (a script may choose another style).
void useControlSettings()
{
    playerControl.style = appContext->style;
    playerControl.followSpeed = appContext->cameraFollow;
    orbitDistance = orbitDistanceFor(appContext->cameraDistance);
}

void callHook(Hook hook)
{
    if (hook)
        hook();
}

} // namespace

int startUp()
{
    appContext = &context;
    dataPaths = DataPaths::forRunningProgram();
    if (appContext->loadSettings() != 0)
        return 1;
    if (startWidth > 0 && startHeight > 0) {
        appContext->width = startWidth;
        appContext->height = startHeight;
    }
    useControlSettings();
    useLanguage(appContext->language, catalogueFolder(runningExecutable()));
    // Read before the window opens: a broken level file ends the start like a missing settings file.
    if (!chooseStartLevel(startLevel.empty() ? appContext->level : startLevel)) {
        consolePause();
        return 1;
    }
    // While the process is still small, one child checks the model files for the importer: those
    // whose bytes no earlier start has vetted (usually none).
    vetInBackground(modelFilesIn(dataPath(kModelDirectory)), kModelPostProcessFlags, readVettedModels());
    // The textures' mipmaps are built once for a machine's GL; later starts read them back.
    setMipLevelStore(mipLevelFiles());
    if (appContext->createWindow(startHeadless) != 0)
        return 1;
    // Before the level: it starts the wind.
    startAudio(appContext->volume, appContext->mute, dataPath(kSoundDirectory), appContext->musicVolume,
               dataPath(kMusicDirectory));

    initCallback = setUpLevel;
    frameCallback = runFrame;
    cleanupCallback = cleanUp;

    initPhysics();
    useCameraLens(cameraLens());
    callHook(initCallback);
    keepVettedModels(awaitVetting());
    useTrialSettings(appContext->keepRecords, appContext->showGhost);
    shareTimes(sharingSettings());
    tellNewBestsTo(sendNewBest);
    startTimeTrial(gameWon);
    setUpMenus();

    windowHandlers.key = keyCallback;
    windowHandlers.button = mouseButtonCallback;
    windowHandlers.scroll = scrollCallback;
    windowHandlers.focus = focusCallback;
    // Headless, input comes from a script alone (which brings its own pad); no pad of the
    // machine's joins it.
    if (gameWindow().headless() && readGamepad == readGlfwGamepad)
        readGamepad = [](GamepadState&) { return false; };
    if (!gameWindow().headless())
        loadGamepadMappings();

    lastTime = static_cast<float>(frameClock());
    return 0;
}

void runFixedStep()
{
    clearContacts();
    moveLevelParts();
    physicsScene->simulate(kPhysicsStepSeconds);
    physicsScene->fetchResults(true);
    followWatchedRun();
    collectTouchedCarrots();
    lightTouchedCheckpoints();
    countRunStep();
    cameraFollow.aim(kFixedStepMs);
}

bool runLoopPass()
{
    if (gameWindow().closeAsked())
        return false;

    beginFrameTiming();
    const float now = static_cast<float>(frameClock());
    const float deltaMs = (now - lastTime) * 1000.0f;
    lastTime = now;
    measuredFrameMs = deltaMs;

    const bool wasPaused = paused;
    handleInput(deltaMs);
    followMenus(appContext->window);
    followEditor(appContext->window);
    deltaTimeMs = worldFrameMs(deltaMs, wasPaused, paused);
    markFramePhase(FramePhase::Input);
    callHook(frameCallback);

    for (int steps = takeFixedSteps(physicsAccumulatorMs, deltaTimeMs); steps > 0; --steps)
        runFixedStep();
    markFramePhase(FramePhase::Physics);
    endFrameTiming();
    return true;
}

SharingSettings sharingSettings()
{
    return {appContext->shareTimes, appContext->boardAddress, appContext->playerName, playerDataFolder()};
}

void sendNewBest(const std::string& level, const std::string& levelPath, long steps, const std::string& runText)
{
    std::string levelText;
    std::string error;
    bool missing = false;
    if (readKeptFile(dataPath(levelPath), levelText, missing, error))
        sendBest(level, levelText, steps, runText);
}

void shutDown()
{
    stopSharing();
    shutdownPhysics();
    callHook(cleanupCallback);
    // Everything that owns GL objects goes while the context is still current.
    releaseTimeTrial();
    releaseMenus();
    releaseLevel();
    stopAudio();
    windowHandlers = WindowHandlers{};
    stopWindowSystem();
}
