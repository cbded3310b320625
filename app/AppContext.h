#pragma once
// The one record of settings, the window and the debug flags.

#include <string>

#include "files/SettingsFile.h"
#include "input/Controls.h"
#include "play/ControlStyle.h"

struct GLFWwindow;
class INIReader;

struct AppContext {
    int width = 0;
    int height = 0;
    std::string title;
    bool fullscreen = false;
    int refresh = 0;
    float brightness = 0.0f;
    // The window system's window (platform/GameWindow.h has the game's window itself); nullptr
    // when the game plays headless.
    GLFWwindow* window = nullptr;
    float fov = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float volume = 0.0f;      // 0..1, scales every sound effect
    float musicVolume = 0.0f; // 0..1, scales the music
    bool mute = false;   // also switched by the M key
    // [controls]: how far a drag or the right stick turns the camera, and which way is up.
    float mouseSensitivity = 1.0f; // factor on the orbit speed of a left drag
    bool invertY = false;          // dragging down tilts the camera down instead of up
    float padSensitivity = 1.0f;   // factor on the right stick's orbit speed
    bool padInvertY = false;
    // How the rabbit and the camera play (play/ControlStyle.h), and the camera's options.
    ControlStyle style = ControlStyle::Follow;
    CameraDistance cameraDistance = CameraDistance::Normal;
    FollowSpeed cameraFollow = FollowSpeed::Normal;
    KeyBindings keys = defaultKeyBindings(); // [keys]
    std::string level;   // the level to start with: a name in assets/levels/ or a path
    bool keepRecords = true; // best times and runs written to the player's data folder
    bool showGhost = true;   // the best run's ghost; also switched by the G key
    bool showWay = true;     // the arrow to the hat, then to Santa, on levels that allow it
    // [share]: new bests sent to a times board (off until the player turns it on), its address and
    // the player's name there ("" : one made from the player's token).
    bool shareTimes = false;
    std::string boardAddress;
    std::string playerName;
    std::string language;    // the on-screen texts' language ("de"); "" follows the environment
    // [debug] tools (or --debug): the developer's switches are listed in the Keys screen and the
    // controls table. Their keys act either way.
    bool debugTools = false;
    // [window] text_size: small, normal or large (kTextSize* of effects/Hud.h), the HUD's and the
    // menus' size on top of their rule (half the window's smaller side is one layout unit).
    float textSize = 1.0f;
    // [window] show_fps: the frame-rate read-out, an option.
    bool showFps = false;
    // Debug flags, switched only by the debug keys.
    bool showFrameTime = false;
    bool wireframe = false;
    bool backfaceCulling = true;
    bool frustumCulling = true;

    // Reads settingsPath(). 0 on success, 1 when it cannot be opened (after printing why).
    int loadSettings();
    // 0 on success, 1 when the window system, the window or GLEW cannot start (after printing
    // why). Headless when asked, or where the machine shows no display (platform/GameWindow.h).
    int createWindow(bool headless = false);

private:
    void readControls(const INIReader& reader);
    // A size larger than the screen's current mode (its largest mode when full-screen), or
    // beyond the GL viewport limit, takes its default with a warning.
    void fitToScreen();
    void fitToViewportLimit();
};

extern AppContext context;
extern AppContext* appContext;

// The settings file this run reads: the player's own when it exists, otherwise the data folder's.
std::string settingsPath();
inline constexpr int kDefaultWidth = 800;
inline constexpr int kDefaultHeight = 800;
// X11 cannot make a window larger than this (its sizes are 16-bit); the screen and the GL
// viewport limit are checked once the window system is up.
inline constexpr long kMaxWindowSize = 32767;
inline constexpr long kMaxRefresh = 2147483647;
inline constexpr float kDefaultFov = 60.0f;
inline constexpr float kDefaultNear = 0.1f;
inline constexpr float kDefaultFar = 100.0f;
inline constexpr float kDefaultVolume = 0.8f;
inline constexpr float kDefaultMusicVolume = 0.7f;
inline constexpr float kDefaultSensitivity = 1.0f;
inline constexpr double kMinSensitivity = 0.1;
inline constexpr double kMaxSensitivity = 10.0;
inline constexpr const char* kDefaultLevel = "village";
// The times board a game with sharing on sends to unless [share] board names another.
inline constexpr const char* kDefaultBoard = "http://127.0.0.1:8870";
