#include "app/GameMenus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "app/EditorMode.h"
#include "app/Frame.h"
#include "app/MainLoop.h"
#include "app/MainLoop.h"
#include "app/WindowShape.h"
#include "editor/LevelFolder.h"
#include "audio/Audio.h"
#include "effects/Hud.h"
#include "files/SettingsFile.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/LevelOrder.h"
#include "game/Pause.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "input/KeyNames.h"
#include "locale/Translation.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "play/CameraFollow.h"
#include "play/GameRules.h"
#include "play/PlayerControl.h"
#include "records/TimeTrial.h"
#include "ui/MenuHost.h"
#include "ui/LevelSelectScreen.h"
#include "ui/Menus.h"
#include "ui/MenuText.h"
#include "ui/PauseScreen.h"
#include "ui/RunEndScreen.h"
#include "ui/TitleScreen.h"

bool startOnTitle = false;

namespace {

// A stick pushed past this moves the focus once; it must come back inside kStickRest first.
constexpr float kStickPush = 0.5f;
constexpr float kStickRest = 0.3f;

// The level select's set of the player's own levels (the levels folder), after the shipped sets.
// TRANSLATORS: the title of the level select's set of the levels the player made or was sent.
constexpr const char* kOwnLevelsSet = translatable("Your levels");

std::string chosenLevel;
WatchChoice chosenWatch = WatchChoice::None;
// A retry starts the level it plays anew without making it the one Play starts.
bool rememberChoice = true;

// The after-run panel of this run: shown from the pass after the win or the loss until the run
// starts again (a restart or another level), beneath the pause menu while paused.
enum class RunEnd { None, Won, Lost };
RunEnd runEnd = RunEnd::None;
bool wonBefore = false;

void followRunEnd()
{
    const bool justWon = gameWon && !wonBefore;
    wonBefore = gameWon;
    if (restartRequested)
        runEnd = RunEnd::None; // F5 or Retry: the player plays on
    else if (justWon)
        runEnd = RunEnd::Won;
    else if (runEnd == RunEnd::Won && !gameWon)
        runEnd = RunEnd::None; // another level
    else if (runEnd == RunEnd::None && gameOver)
        runEnd = RunEnd::Lost;
    else if (runEnd == RunEnd::Lost && !gameOver)
        runEnd = RunEnd::None;
}

// What the stick and the pointer were at the last pass: a push and a move are changes.
struct Pointing {
    bool stickPushed = false;
    double cursorX = -1.0;
    double cursorY = -1.0;
};
Pointing pointing;

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string flagText(bool on)
{
    return on ? "true" : "false";
}

// The text sizes by their place among the option's choices.
constexpr std::array kTextSizes{kTextSizeSmall, kTextSizeNormal, kTextSizeLarge};

double textSizeChoice(float size)
{
    if (size < (kTextSizeSmall + kTextSizeNormal) / 2.0f)
        return 0.0;
    return size > (kTextSizeNormal + kTextSizeLarge) / 2.0f ? 2.0 : 1.0;
}

// The settings' name of a text size.
std::string textSizeName(float size)
{
    if (size < (kTextSizeSmall + kTextSizeNormal) / 2.0f)
        return "small";
    return size > (kTextSizeNormal + kTextSizeLarge) / 2.0f ? "large" : "normal";
}

void openTitle()
{
    setPaused(true);
    menus.closeAll();
    menus.open(std::make_unique<TitleScreen>());
}

// The style and the camera's options take effect from the next frame (a replay goes through the
// same menus, so it changes them at the same pass).
void setControlOption(const std::string& key, int value)
{
    AppContext& c = *appContext;
    if (key == "style") {
        c.style = static_cast<ControlStyle>(value);
        playerControl.style = c.style;
        keepSettings({{"controls", key, styleName(c.style)}});
    } else if (key == "camera_distance") {
        c.cameraDistance = static_cast<CameraDistance>(value);
        orbitDistance = orbitDistanceFor(c.cameraDistance);
        keepSettings({{"controls", key, cameraDistanceName(c.cameraDistance)}});
    } else {
        c.cameraFollow = static_cast<FollowSpeed>(value);
        playerControl.followSpeed = c.cameraFollow;
        keepSettings({{"controls", key, followSpeedName(c.cameraFollow)}});
    }
}

class GameMenuHost : public MenuHost {
public:
    std::string currentLevelTitle() const override { return currentLevel().title(); }

    void play() override
    {
        restartRequested = true;
        backToTheGame();
    }

    std::vector<LevelChoice> levels() const override
    {
        std::vector<LevelChoice> choices;
        for (const LevelSet& set : readLevelSets(kLevelOrderPath)) {
            for (const std::string& name : set.names)
                choices.push_back(choiceFor(name, set.title));
        }
        for (const PlayerLevel& own : LevelFolder::list())
            choices.push_back(ownChoice(own));
        return choices;
    }

    // Played by its path; its records are kept under its name, as `kesto --level PATH` keeps them.
    static LevelChoice ownChoice(const PlayerLevel& own)
    {
        LevelChoice choice;
        if (own.error.empty())
            choice = choiceFor(own.path, kOwnLevelsSet);
        choice.name = own.path;
        choice.title = own.title;
        choice.set = kOwnLevelsSet;
        choice.own = true;
        choice.proven = own.proven && !choice.author.empty();
        choice.error = own.error;
        return choice;
    }

    static LevelChoice choiceFor(const std::string& name, const std::string& set)
    {
        LevelPlan plan;
        std::string error;
        // A level that does not read is still listed; choosing it says what is wrong.
        const std::string title = LevelFile::read(LevelFile::pathFor(name), plan, error) ? plan.title : name;
        const LevelStanding standing = levelStanding(plan.name.empty() ? name : plan.name, plan);
        LevelChoice choice;
        choice.name = name;
        choice.title = title;
        choice.best = standing.best;
        choice.author = standing.author;
        if (standing.medal != Medal::None)
            choice.medal = medalName(standing.medal);
        if (standing.carrotsInLevel > 0 && !standing.best.empty())
            choice.carrots = std::to_string(standing.carrots) + "/" + std::to_string(standing.carrotsInLevel);
        choice.medals = medalCount(standing.medal);
        choice.medalsOffered = standing.medalsOffered;
        choice.hasBestRun = standing.hasBestRun;
        choice.set = set;
        return choice;
    }

    void playLevel(const std::string& name) override
    {
        chosenLevel = name;
        rememberChoice = true;
        chosenWatch = WatchChoice::None;
        backToTheGame();
    }

    void watchRun(const std::string& name, bool author) override
    {
        chosenLevel = name;
        rememberChoice = true;
        chosenWatch = author ? WatchChoice::Author : WatchChoice::Best;
        backToTheGame();
    }

    void editLevel(const std::string& name) override
    {
        requestEditor(name);
        menus.closeAll();
    }

    std::string ownLevelsSet() const override { return kOwnLevelsSet; }

    void resume() override { backToTheGame(); }

    void restart() override
    {
        restartRequested = true;
        backToTheGame();
    }

    void quitToTitle() override { openTitle(); }

    void quitGame() override { gameWindow().askClose(); }

    void nextLevel() override
    {
        nextLevelRequested = true;
        backToTheGame();
    }

    std::vector<std::string> finishLines() const override
    {
        const FinishedRun* run = finishedRun();
        if (!run)
            return {};
        std::vector<std::string> lines{fillIn(menuText(MenuText::RunTime), run->time)};
        if (!run->watched)
            lines.push_back(run->newBest ? menuText(MenuText::NewBest)
                                         : fillIn(menuText(MenuText::BestTime), run->best));
        if (!run->author.empty())
            lines.push_back(fillIn(menuText(MenuText::RunAuthorTime), run->author));
        if (!run->carrots.empty())
            lines.push_back(fillIn(menuText(MenuText::RunCarrots), run->carrots));
        if (run->hasMedals)
            lines.push_back(medalLine(*run));
        // The times board's answer for this new best, once it comes.
        if (run->newBest && !run->watched && !sharedRunLine().empty())
            lines.push_back(sharedRunLine());
        const bool follow = std::string(run->style) == "follow";
        lines.push_back(std::string(menuText(MenuText::ControlStyle)) + ": " +
                        menuText(follow ? MenuText::StyleFollow : MenuText::StyleClassic));
        return lines;
    }

    void retry(bool afterWin) override
    {
        // Won, the level stays won through a restart: a new race needs the level anew.
        if (afterWin) {
            chosenLevel = currentLevel().path();
            rememberChoice = false;
        } else {
            restartRequested = true;
        }
        backToTheGame();
    }

    double option(const std::string& key) const override
    {
        const AppContext& c = *appContext;
        if (key == "volume")
            return c.volume;
        if (key == "music_volume")
            return c.musicVolume;
        if (key == "mouse_sensitivity")
            return c.mouseSensitivity;
        if (key == "pad_sensitivity")
            return c.padSensitivity;
        if (key == "mute")
            return c.mute;
        if (key == "invert_y")
            return c.invertY;
        if (key == "pad_invert_y")
            return c.padInvertY;
        if (key == "ghost")
            return c.showGhost;
        if (key == "share_times")
            return c.shareTimes;
        if (key == "show_way")
            return c.showWay;
        if (key == "show_fps")
            return c.showFps;
        if (key == "text_size")
            return textSizeChoice(c.textSize);
        if (key == "fullscreen")
            return fullScreenIsTheWindows() ? c.fullscreen : isFullscreen();
        if (key == "style")
            return static_cast<double>(c.style);
        if (key == "camera_distance")
            return static_cast<double>(c.cameraDistance);
        if (key == "camera_follow")
            return static_cast<double>(c.cameraFollow);
        return 0.0;
    }

    void setOption(const std::string& key, double value) override
    {
        AppContext& c = *appContext;
        const bool on = value != 0.0;
        if (key == "volume") {
            c.volume = static_cast<float>(value);
            setAudioVolume(c.volume);
            keepSettings({{"audio", key, numberText(value)}});
        } else if (key == "music_volume") {
            c.musicVolume = static_cast<float>(value);
            setMusicVolume(c.musicVolume);
            keepSettings({{"audio", key, numberText(value)}});
        } else if (key == "mute") {
            c.mute = on;
            setAudioMuted(on);
            keepSettings({{"audio", key, flagText(on)}});
        } else if (key == "mouse_sensitivity" || key == "pad_sensitivity") {
            (key == "mouse_sensitivity" ? c.mouseSensitivity : c.padSensitivity) = static_cast<float>(value);
            keepSettings({{"controls", key, numberText(value)}});
        } else if (key == "invert_y" || key == "pad_invert_y") {
            (key == "invert_y" ? c.invertY : c.padInvertY) = on;
            keepSettings({{"controls", key, flagText(on)}});
        } else if (key == "ghost") {
            c.showGhost = on;
            keepSettings({{"game", key, flagText(on)}});
        } else if (key == "share_times") {
            c.shareTimes = on;
            shareTimes(sharingSettings());
            keepSettings({{"share", "enabled", flagText(on)}});
        } else if (key == "show_way") {
            c.showWay = on;
            keepSettings({{"game", key, flagText(on)}});
        } else if (key == "show_fps") {
            c.showFps = on;
            keepSettings({{"window", key, flagText(on)}});
        } else if (key == "text_size") {
            c.textSize = kTextSizes[static_cast<std::size_t>(std::clamp(std::lround(value), 0L, 2L))];
            setHudWindow(c.width, c.height, c.textSize);
            keepSettings({{"window", key, textSizeName(c.textSize)}});
        } else if (key == "fullscreen") {
            setFullscreen(on);
            // A page's full screen is never a start-up setting: no page may begin full-screen.
            if (fullScreenIsTheWindows())
                keepSettings({{"window", key, flagText(on)}});
        } else if (key == "style" || key == "camera_distance" || key == "camera_follow") {
            setControlOption(key, static_cast<int>(std::lround(value)));
        }
    }

    const KeyBindings& keys() const override { return appContext->keys; }

    bool debugTools() const override { return appContext->debugTools; }

    bool bindKey(Action action, int key, std::string& why) override
    {
        const int holder = ::bindKey(appContext->keys, action, key);
        if (holder >= 0) {
            why = tr(kActionRows[static_cast<std::size_t>(holder)].what);
            return false;
        }
        keepSettings({{"keys", actionRow(action).setting, keyNameForCode(key)}});
        return true;
    }

    void resetKeys() override
    {
        appContext->keys = defaultKeyBindings();
        // Only the lines the player has: a key left out is on its default already.
        std::vector<SettingChange> changes;
        for (const ActionRow& row : kActionRows)
            changes.push_back({"keys", row.setting, row.key});
        keepSettings(changes, false);
    }

private:
    static void backToTheGame()
    {
        menus.closeAll();
        setPaused(false);
    }
};

GameMenuHost host;

bool onTitle()
{
    return menus.bottom() && menus.bottom()->isTitle();
}

bool runEndShown()
{
    const auto* screen = dynamic_cast<const RunEndScreen*>(menus.bottom());
    return screen != nullptr;
}

// The pause menu over the held game; else the after-run panel while the run has ended; else none.
void showWhatThePassNeeds()
{
    // The editor holds its level still under no menu; leaving it opens the level select itself.
    if (onTitle() || editorShown())
        return;
    if (paused) {
        if (!menus.isOpen() || runEndShown()) {
            menus.closeAll();
            menus.open(std::make_unique<PauseScreen>());
        }
        return;
    }
    const auto* shown = dynamic_cast<const RunEndScreen*>(menus.bottom());
    const bool wanted = runEnd != RunEnd::None;
    if (shown && wanted && shown->won() == (runEnd == RunEnd::Won))
        return;
    menus.closeAll();
    if (wanted)
        menus.open(std::make_unique<RunEndScreen>(runEnd == RunEnd::Won));
}

bool menuKeyOf(int key, MenuKey& menuKey)
{
    switch (key) {
    case GLFW_KEY_UP:
    case GLFW_KEY_W:
        menuKey = MenuKey::Up;
        return true;
    case GLFW_KEY_DOWN:
    case GLFW_KEY_S:
        menuKey = MenuKey::Down;
        return true;
    case GLFW_KEY_LEFT:
    case GLFW_KEY_A:
        menuKey = MenuKey::Left;
        return true;
    case GLFW_KEY_RIGHT:
    case GLFW_KEY_D:
        menuKey = MenuKey::Right;
        return true;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
    case GLFW_KEY_SPACE:
        menuKey = MenuKey::Choose;
        return true;
    case GLFW_KEY_ESCAPE:
    case GLFW_KEY_BACKSPACE:
        menuKey = MenuKey::Back;
        return true;
    default:
        return false;
    }
}

bool menuKeyOfPadButton(int button, MenuKey& menuKey)
{
    switch (button) {
    case GLFW_GAMEPAD_BUTTON_DPAD_UP:
        menuKey = MenuKey::Up;
        return true;
    case GLFW_GAMEPAD_BUTTON_DPAD_DOWN:
        menuKey = MenuKey::Down;
        return true;
    case GLFW_GAMEPAD_BUTTON_DPAD_LEFT:
        menuKey = MenuKey::Left;
        return true;
    case GLFW_GAMEPAD_BUTTON_DPAD_RIGHT:
        menuKey = MenuKey::Right;
        return true;
    case GLFW_GAMEPAD_BUTTON_A:
        menuKey = MenuKey::Choose;
        return true;
    case GLFW_GAMEPAD_BUTTON_B:
        menuKey = MenuKey::Back;
        return true;
    default:
        return false;
    }
}

// The title holds a world that has not started: nothing that pauses, restarts or changes it acts
// there. The pause menu lets them act as they do while paused.
bool heldOnTitle(Action action)
{
    return action == Action::Pause || action == Action::Restart || action == Action::ReloadLevel ||
           action == Action::NextLevel;
}

bool padButtonAction(int button, Action& action)
{
    for (const ActionRow& row : kActionRows) {
        if (padButtonOf(row) == button) {
            action = row.action;
            return true;
        }
    }
    return false;
}

bool takePress(int key, int padButton)
{
    if (!menus.isOpen())
        return false;
    if (key >= 0 && menus.takeKey(key))
        return true;
    MenuKey menuKey = MenuKey::Back;
    if (key >= 0 ? menuKeyOf(key, menuKey) : menuKeyOfPadButton(padButton, menuKey)) {
        menus.press(menuKey);
        return true;
    }
    Action action = Action::Forward;
    const bool acts = key >= 0 ? appContext->keys.actionForKey(key, action) : padButtonAction(padButton, action);
    return acts && onTitle() && heldOnTitle(action);
}

// The left stick moves the focus one entry a push.
void steerWithStick()
{
    bool& pushed = pointing.stickPushed;
    const float x = gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    const float y = gamepad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    const float reach = std::fmax(std::fabs(x), std::fabs(y));
    if (!(reach > kStickRest)) {
        pushed = false;
        return;
    }
    if (pushed || !(reach > kStickPush))
        return;
    pushed = true;
    if (std::fabs(y) >= std::fabs(x))
        menus.press(y < 0.0f ? MenuKey::Up : MenuKey::Down);
    else
        menus.press(x < 0.0f ? MenuKey::Left : MenuKey::Right);
}

// The cursor in window coordinates to the menus' layout units.
void steerWithPointer(GLFWwindow* window)
{
    double x = 0.0;
    double y = 0.0;
    readCursor(window, &x, &y);
    int width = 0;
    int height = 0;
    gameWindow().size(width, height);
    const bool moved = x != pointing.cursorX || y != pointing.cursorY;
    const bool clicked = leftClicks > 0;
    leftClicks = 0;
    pointing.cursorX = x;
    pointing.cursorY = y;
    if (width <= 0 || height <= 0 || !menus.isOpen())
        return;
    const float ndcX = static_cast<float>(2.0 * x / width - 1.0);
    const float ndcY = static_cast<float>(1.0 - 2.0 * y / height);
    menus.pointAt(ndcX / hudUnit.x, ndcY / hudUnit.y, moved, clicked);
}

} // namespace

void setUpMenus()
{
    menuHost = &host;
    menus.leaveBottom = [] {
        if (onTitle())
            host.quitGame();
        else if (runEndShown() && watchingRun())
            leaveWatchingForLevels(); // as Escape leaves a watched run before its end
        else if (runEndShown())
            setPaused(true); // Escape pauses, as it does while playing
        else
            host.resume();
    };
    watchWindowShape();
    if (startOnTitle)
        openTitle();
}

void followMenus(GLFWwindow* window)
{
    if (fullscreenRequested) {
        fullscreenRequested = false;
        setFullscreen(!isFullscreen());
    }
    if (menus.isOpen())
        steerWithStick();
    // No step runs under the title, and the fixed step is what aims the camera at the rabbit.
    if (onTitle())
        cameraFollow.aim(0.0f);
    steerWithPointer(window);
    followRunEnd();
    showWhatThePassNeeds();
}

bool menusTakePress(int key, int padButton)
{
    return takePress(key, padButton);
}

bool menusOpen()
{
    return menus.isOpen();
}

bool titleShown()
{
    return onTitle();
}

void drawMenus()
{
    menus.draw();
}

void releaseMenus()
{
    menus.release();
}

void rememberChosenLevel(const std::string& name)
{
    if (!rememberChoice)
        return;
    appContext->level = name;
    keepSettings({{"game", "level", name}});
}

WatchChoice takeChosenWatch()
{
    const WatchChoice watch = chosenWatch;
    chosenWatch = WatchChoice::None;
    return watch;
}

void leaveWatchingForLevels()
{
    stopWatching();
    // Back in the game (Resume), the level plays from its start.
    restartRequested = true;
    setPaused(true);
    menus.closeAll();
    menus.open(std::make_unique<PauseScreen>());
    menus.open(std::make_unique<LevelSelectScreen>());
}

std::string takeChosenLevel()
{
    std::string level;
    level.swap(chosenLevel);
    return level;
}
