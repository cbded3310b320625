#pragma once
// The player's controls: one table of actions with their default keys, gamepad buttons and what
// they do. Input acts by it, the settings' [keys] section rebinds it, the F1 overlay shows it and
// the README's controls table is checked against it. A new action is one enum value and one row.

#include <array>
#include <string>

#include "locale/Translation.h"

class INIReader;

enum class Action {
    Forward,
    Back,
    Left,
    Right,
    Jump,
    CameraBehind,
    Restart,
    NextLevel,
    ReloadLevel,
    Ghost,
    Mute,
    Pause,
    Help,
    FrameTime,
    Wireframe,
    BackfaceCulling,
    DebugCamera,
    FrustumCulling,
    Fullscreen,
    DebugUp,
    DebugDown,
};

struct ActionRow {
    Action action;
    const char* setting;  // its name in the settings' [keys] section
    const char* key;      // default key, spelt as kesto-script spells keys
    const char* spareKey; // a second key that gives way to any action bound to it, or ""
    const char* pad;      // gamepad: a button (A, B, X, Y, Back, Start) or "left stick", or ""
    bool held;            // acts every frame while held, instead of once per press
    bool whilePaused;     // acts while the game is paused
    const char* what;     // what it does, for the controls table
    bool debug;           // a developer's switch: listed only with the debug tools on
};

// In the order of the enum; the overlay and the README list them in this order.
inline constexpr std::array kActionRows{
    ActionRow{Action::Forward, "forward", "W", "UP", translatable("left stick"), true, false,
              translatable("walk forward (relative to the camera)"), false},
    ActionRow{Action::Back, "back", "S", "DOWN", translatable("left stick"), true, false, translatable("walk back"), false},
    ActionRow{Action::Left, "left", "A", "LEFT", translatable("left stick"), true, false, translatable("walk left"), false},
    ActionRow{Action::Right, "right", "D", "RIGHT", translatable("left stick"), true, false,
              translatable("walk right"), false},
    ActionRow{Action::Jump, "jump", "SPACE", "", "A", false, false,
              translatable("jump; tap again at take-off to go higher"), false},
    ActionRow{Action::CameraBehind, "camera_behind", "C", "", translatable("right stick click"), false, false,
              translatable("the camera behind the rabbit at once"), false},
    ActionRow{Action::Restart, "restart", "F5", "", "Back", false, true, translatable("restart with three hearts"), false},
    ActionRow{Action::NextLevel, "next_level", "N", "", "", false, false, translatable("after a win: the next level"), false},
    ActionRow{Action::ReloadLevel, "reload_level", "F9", "", "", false, true,
              translatable("read the level file again and restart it"), true},
    ActionRow{Action::Ghost, "ghost", "G", "", "", false, true, translatable("the best run's ghost on / off"), false},
    ActionRow{Action::Mute, "mute", "M", "", "", false, true, translatable("sound off / on"), false},
    ActionRow{Action::Pause, "pause", "P", "ESCAPE", "Start", false, true, translatable("pause / resume"), false},
    ActionRow{Action::Help, "help", "F1", "", "", false, true, translatable("the controls table on / off"), false},
    ActionRow{Action::FrameTime, "frame_time", "F2", "", "", false, true,
              translatable("frame-time read-out on / off"), true},
    ActionRow{Action::Wireframe, "wireframe", "F3", "", "", false, true, translatable("wireframe on / off"), true},
    ActionRow{Action::BackfaceCulling, "backface_culling", "F4", "", "", false, true,
              translatable("back-face culling on / off"), true},
    ActionRow{Action::DebugCamera, "debug_camera", "F6", "", "", false, true,
              translatable("debug camera on / off (walk keys move it)"), true},
    ActionRow{Action::FrustumCulling, "frustum_culling", "F8", "", "", false, true,
              translatable("frustum culling on / off"), true},
    ActionRow{Action::Fullscreen, "fullscreen", "F11", "", "", false, true, translatable("full screen on / off"), false},
    ActionRow{Action::DebugUp, "debug_up", "9", "", "", true, false, translatable("debug camera point up"), true},
    ActionRow{Action::DebugDown, "debug_down", "0", "", "", true, false, translatable("debug camera point down"), true},
};
inline constexpr int kActionCount = static_cast<int>(kActionRows.size());

const ActionRow& actionRow(Action action);

// The keys bound to each action (GLFW key codes; -1 for none).
struct KeyBindings {
    std::array<int, kActionCount> keys{};  // the action's own key
    std::array<int, kActionCount> spare{}; // its spare key, while no other action claims it

    // The action a key triggers; false when it triggers none.
    bool actionForKey(int key, Action& action) const;
    // The key names of an action as bound: "W / UP", "SPACE" (as settings and scripts spell them;
    // the screen shows input/KeyLabels.h's).
    std::string keyText(Action action) const;
};

// Every action on its default keys.
KeyBindings defaultKeyBindings();

// The [keys] section: one line per action, a key name as kesto-script spells it (any letter
// case). An unknown name, or a key another action already has, prints one line naming the action
// and keeps that action's default.
KeyBindings readKeyBindings(const INIReader& reader);

// Makes key the action's own key, unless it is another action's own key: then nothing changes
// and that action is returned. A spare key (an arrow) gives way to it. -1 once bound.
int bindKey(KeyBindings& bindings, Action action, int key);

// The gamepad button (GLFW_GAMEPAD_BUTTON_*) an action's row names, or -1.
int padButtonOf(const ActionRow& row);
