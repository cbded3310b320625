#include "app/AppContext.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include <GL/glew.h>
#include <INIReader.h>

#include "effects/Hud.h"
#include "files/KeptFile.h"
#include "files/SettingRange.h"
#include "files/UserFolders.h"
#include "platform/FileSystem.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "render/Console.h"
#include "render/DataPaths.h"

AppContext context;
// Starts as null, so it has to be pointed at a record before code such as runFrame() dereferences
// it.
AppContext* appContext = nullptr;

std::string settingsPath()
{
    const std::string user = userSettingsPath();
    // Anything of that name, a link to nowhere or a FIFO too: the reader says why it cannot use it.
    if (!user.empty() && pathExists(user))
        return user;
    return dataPath(kSettingsPath);
}

// [window] text_size by its name; anything else is the normal size, with a line.
static float textSizeOf(const std::string& name)
{
    if (name == "small")
        return kTextSizeSmall;
    if (name == "large")
        return kTextSizeLarge;
    if (name != "normal")
        std::cout << "WARNING: settings [window] text_size = " << name
                  << " is neither small, normal nor large, using normal" << std::endl;
    return kTextSizeNormal;
}

int AppContext::loadSettings()
{
    std::string path = settingsPath();
    std::string text;
    std::string error;
    bool missing = false;
    // Read here rather than by the reader, which would wait for ever on a FIFO.
    bool read = readKeptFile(path, text, missing, error);
    if (!read && path != dataPath(kSettingsPath)) {
        // The player's own file is left as it is (the options will not write over it either).
        std::cout << "WARNING: " << error << "; playing on the default settings" << std::endl;
        path = dataPath(kSettingsPath);
        read = readKeptFile(path, text, missing, error);
    }
    if (!read) {
        std::cout << "WARNING: " << path << " not found! Using defaults instead." << std::endl;
        std::cout << "ERROR: " << "Failed to load 'settings.ini'" << std::endl;
        consolePause();
        return 1;
    }
    const INIReader reader(text.data(), text.size());

    width = checkedInteger(reader, "window", "width", kDefaultWidth, 1, kMaxWindowSize);
    height = checkedInteger(reader, "window", "height", kDefaultHeight, 1, kMaxWindowSize);
    title = reader.Get("window", "title", "Kesto");
    // A page cannot start full-screen (its full screen follows the player's key or click).
    fullscreen = reader.GetBoolean("window", "fullscreen", false) && fullScreenIsTheWindows();
    refresh = checkedInteger(reader, "window", "refresh", 60, 1, kMaxRefresh);
    brightness = checkedReal(reader, "window", "brightness", 1.0f, 0.0, kUnbounded);
    fov = checkedReal(reader, "camera", "fov", kDefaultFov, 1.0, 179.0);
    nearPlane = checkedReal(reader, "camera", "near", kDefaultNear, 0.0, kUnbounded);
    farPlane = checkedReal(reader, "camera", "far", kDefaultFar, 0.0, kUnbounded);
    if (nearPlane >= farPlane) {
        // Neither plane is wrong alone; the pair is, so both take their defaults.
        warnSetting("camera", "near/far", settingText(nearPlane) + "/" + settingText(farPlane),
                    settingText(kDefaultNear) + "/" + settingText(kDefaultFar));
        nearPlane = kDefaultNear;
        farPlane = kDefaultFar;
    }
    // 0 (silent) and 1 (as recorded) included.
    volume = checkedReal(reader, "audio", "volume", kDefaultVolume, std::nextafter(0.0, -1.0),
                         std::nextafter(1.0, 2.0));
    musicVolume = checkedReal(reader, "audio", "music_volume", kDefaultMusicVolume, std::nextafter(0.0, -1.0),
                              std::nextafter(1.0, 2.0));
    mute = reader.GetBoolean("audio", "mute", false);
    readControls(reader);
    level = reader.Get("game", "level", kDefaultLevel);
    if (level.empty())
        level = kDefaultLevel;
    keepRecords = reader.GetBoolean("game", "keep_records", true);
    showGhost = reader.GetBoolean("game", "ghost", true);
    showWay = reader.GetBoolean("game", "show_way", true);
    shareTimes = reader.GetBoolean("share", "enabled", false);
    boardAddress = reader.Get("share", "board", kDefaultBoard);
    playerName = reader.Get("share", "player", "");
    showFps = reader.GetBoolean("window", "show_fps", false);
    textSize = textSizeOf(reader.Get("window", "text_size", "normal"));
    // --debug may have set it already; the file only adds to it.
    debugTools = debugTools || reader.GetBoolean("debug", "tools", false);
    language = reader.Get("game", "language", "");
    return 0;
}

// Both bounds included, like the volume's.
static float sensitivity(const INIReader& reader, const char* key)
{
    // The 0.0 and 20.0 only tell nextafter() which way to step; the limits stay 0.1 and 10.
    return checkedReal(reader, "controls", key, kDefaultSensitivity, std::nextafter(kMinSensitivity, 0.0),
                       std::nextafter(kMaxSensitivity, 20.0));
}

// One of a few names in [controls]; any other value takes the default, with a warning.
template <typename Value>
static Value namedSetting(const INIReader& reader, const char* key, Value fallback,
                          bool (*parse)(const std::string&, Value&), const char* (*name)(Value))
{
    const std::string text = reader.Get("controls", key, name(fallback));
    Value value = fallback;
    if (!parse(text, value))
        warnSetting("controls", key, text, name(fallback));
    return value;
}

void AppContext::readControls(const INIReader& reader)
{
    mouseSensitivity = sensitivity(reader, "mouse_sensitivity");
    invertY = reader.GetBoolean("controls", "invert_y", false);
    padSensitivity = sensitivity(reader, "pad_sensitivity");
    padInvertY = reader.GetBoolean("controls", "pad_invert_y", false);
    style = namedSetting(reader, "style", ControlStyle::Follow, parseStyle, styleName);
    cameraDistance = namedSetting(reader, "camera_distance", CameraDistance::Normal, parseCameraDistance,
                                  cameraDistanceName);
    cameraFollow = namedSetting(reader, "camera_follow", FollowSpeed::Normal, parseFollowSpeed, followSpeedName);
    keys = readKeyBindings(reader);
}

// A size the window system cannot show takes the default (or the limit, if that is smaller).
static int fittedSize(const char* key, int size, int limit, int fallback)
{
    if (size <= limit)
        return size;
    // A width of 5000 with a limit of 1920 becomes 800, not 1920; with a limit of 640 it becomes
    // 640.
    const int used = std::min(fallback, limit);
    warnSetting("window", key, std::to_string(size), std::to_string(used));
    return used;
}

void AppContext::fitToScreen()
{
    int limitWidth = 0;
    int limitHeight = 0;
    if (!gameWindow().screenLimit(fullscreen, limitWidth, limitHeight))
        return;
    width = fittedSize("width", width, limitWidth, kDefaultWidth);
    height = fittedSize("height", height, limitHeight, kDefaultHeight);
}

void AppContext::fitToViewportLimit()
{
    GLint limit[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limit);
    if (limit[0] <= 0 || limit[1] <= 0)
        return;
    const int w = fittedSize("width", width, limit[0], kDefaultWidth);
    const int h = fittedSize("height", height, limit[1], kDefaultHeight);
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    gameWindow().setSize(width, height);
}

static int windowError(const char* message)
{
    std::cout << "ERROR: " << message << std::endl;
    consolePause();
    return 1;
}

int AppContext::createWindow(bool headless)
{
    if (const std::string error = startWindowSystem(headless); !error.empty())
        return windowError(error.c_str());
    fitToScreen();
    WindowRequest request;
    request.width = width;
    request.height = height;
    request.title = title;
    request.fullscreen = fullscreen;
    request.refresh = refresh;
    request.brightness = brightness;
    if (const std::string error = gameWindow().open(request); !error.empty()) {
        stopWindowSystem();
        return windowError(error.c_str());
    }
    window = gameWindow().glfwWindow();
    // GLEW's loader leaves a harmless GL_INVALID_ENUM behind on core contexts; drop it.
    glGetError();
    fitToViewportLimit();

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    return 0;
}
