// The controls: the action table, the [controls] and [keys] settings, and the README's controls
// table, which must list exactly what the game binds.

#include <fstream>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "LoadedSettings.h"
#include "app/AppContext.h"
#include "input/Controls.h"
#include "input/ControlsOverlay.h"
#include "input/KeyLabels.h"
#include "input/KeyNames.h"

namespace {

using Loaded = LoadedSettings;

// Every file of these tests is one the game accepts.
Loaded loadFrom(const std::string& fileText)
{
    // A refused value is only a warning, so the files with bad keys or ranges are expected to give
    // status 0 too. EXPECT rather than ASSERT lets the caller's own checks still run after a bad
    // status.
    Loaded loaded = loadSettingsFrom(fileText);
    EXPECT_EQ(loaded.status, 0);
    return loaded;
}

int keyOf(const AppContext& settings, Action action)
{
    // The array is indexed by the action's enum value and holds one key code per action; the spare
    // keys (arrows, Escape) are not looked up here.
    return settings.keys.keys[static_cast<std::size_t>(action)];
}

// The action a key name triggers, by name ("" for none).
std::string actionOf(const KeyBindings& bindings, const char* keyName)
{
    // Left unset on purpose: it is read only after actionForKey has returned true and filled it.
    Action action;
    if (!bindings.actionForKey(keyCodeForName(keyName), action))
        return "";
    return actionRow(action).setting;
}

TEST(Controls, DefaultsAreTodaysKeysWithTheArrowsWalking)
{
    const Loaded loaded = loadFrom("");
    EXPECT_EQ(loaded.output, "");
    const KeyBindings& keys = loaded.settings.keys;
    // Keys with a second binding appear twice, as W and UP for forward. F7 and Q stand for keys
    // that must trigger nothing: actionOf gives "" for them.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"W", "forward"},   {"UP", "forward"},  {"S", "back"},       {"DOWN", "back"},   {"A", "left"},
        {"LEFT", "left"},   {"D", "right"},     {"RIGHT", "right"},  {"SPACE", "jump"},  {"F5", "restart"},
        {"M", "mute"},      {"P", "pause"},     {"F1", "help"},      {"ESCAPE", "pause"}, {"F2", "frame_time"},
        {"F3", "wireframe"}, {"F4", "backface_culling"}, {"F6", "debug_camera"}, {"F8", "frustum_culling"},
        {"9", "debug_up"},  {"0", "debug_down"}, {"F11", "fullscreen"}, {"F7", ""},     {"Q", ""}};
    for (const auto& [key, action] : expected)
        EXPECT_EQ(actionOf(keys, key), action) << key;
    EXPECT_FLOAT_EQ(loaded.settings.mouseSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(loaded.settings.padSensitivity, 1.0f);
    EXPECT_FALSE(loaded.settings.invertY);
    EXPECT_FALSE(loaded.settings.padInvertY);
}

// Rebinding from the menu: another action's key is refused and names it; an arrow gives way to
// the action bound to it and walks again once that action moves on.
TEST(Controls, BindKeyRefusesATakenKeyAndSparesGiveWay)
{
    KeyBindings keys = defaultKeyBindings();
    // bindKey gives -1 when the key was bound, else the number of the action that holds it, hence
    // the cast of Forward.
    EXPECT_EQ(bindKey(keys, Action::Jump, GLFW_KEY_W), static_cast<int>(Action::Forward));
    EXPECT_EQ(actionOf(keys, "W"), "forward");
    EXPECT_EQ(actionOf(keys, "SPACE"), "jump") << "a refused key changes nothing";

    // UP walks forward by default, yet this is no conflict: only an action's main key refuses a
    // newcomer. Jump gives up SPACE in the move, and forward is left with W alone, in the key text
    // as well.
    EXPECT_EQ(bindKey(keys, Action::Jump, GLFW_KEY_UP), -1);
    EXPECT_EQ(actionOf(keys, "UP"), "jump");
    EXPECT_EQ(actionOf(keys, "SPACE"), "");
    EXPECT_EQ(keys.keyText(Action::Forward), "W");

    // Moving jump on to J is what releases UP, so the spare must be worked out from the current
    // bindings and not lost when it first gave way.
    EXPECT_EQ(bindKey(keys, Action::Jump, GLFW_KEY_J), -1);
    EXPECT_EQ(actionOf(keys, "J"), "jump");
    EXPECT_EQ(actionOf(keys, "UP"), "forward") << "the arrow walks again";
    EXPECT_EQ(bindKey(keys, Action::Jump, GLFW_KEY_J), -1) << "an action's own key is no conflict";

    // Escape pauses besides P, and gives way as the arrows do.
    EXPECT_EQ(keys.keyText(Action::Pause), "P / ESCAPE");
    EXPECT_EQ(bindKey(keys, Action::Ghost, GLFW_KEY_ESCAPE), -1);
    EXPECT_EQ(actionOf(keys, "ESCAPE"), "ghost");
    EXPECT_EQ(keys.keyText(Action::Pause), "P");
}

TEST(Controls, KeysSectionRebindsInAnyLetterCase)
{
    // Mixes upper and lower case, and uses PAUSE as both a key name and an action's setting. No
    // two lines clash, so the expected output is empty.
    const Loaded loaded = loadFrom("[keys]\nforward = I\njump = j\npause = PAUSE\nmute = down\n");
    EXPECT_EQ(loaded.output, "");
    const KeyBindings& keys = loaded.settings.keys;
    EXPECT_EQ(actionOf(keys, "I"), "forward");
    EXPECT_EQ(actionOf(keys, "UP"), "forward") << "the arrow keeps walking";
    EXPECT_EQ(actionOf(keys, "W"), "") << "the old key no longer walks";
    EXPECT_EQ(actionOf(keys, "J"), "jump");
    EXPECT_EQ(actionOf(keys, "SPACE"), "");
    EXPECT_EQ(actionOf(keys, "PAUSE"), "pause");
    EXPECT_EQ(actionOf(keys, "P"), "");
    EXPECT_EQ(actionOf(keys, "ESCAPE"), "pause") << "Escape pauses whatever the pause key";
    // DOWN is taken from back by mute, which is why the key text of back below is S alone, while
    // forward, whose arrow nobody claimed, still shows two keys.
    EXPECT_EQ(actionOf(keys, "DOWN"), "mute") << "an arrow bound to another action leaves walking";
    EXPECT_EQ(keys.keyText(Action::Back), "S");
    EXPECT_EQ(keys.keyText(Action::Forward), "I / UP");
}

// One settings file with the complete output it must give. The output is compared whole, so a
// missing, extra or reordered warning fails the case; "" means that nothing may be printed.
struct RefusedCase {
    const char* file;
    const char* output;
    std::vector<std::pair<Action, const char*>> keys; // what each named action ends up on
};

class ControlsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ControlsRefused, OneLineNamingTheActionWhichKeepsItsDefault)
{
    const RefusedCase& c = GetParam();
    const Loaded loaded = loadFrom(c.file);
    EXPECT_EQ(loaded.output, c.output) << c.file;
    // Compared as key names, so a failure prints a readable key and the action's setting instead
    // of two numbers.
    for (const auto& [action, name] : c.keys)
        EXPECT_EQ(keyNameForCode(keyOf(loaded.settings, action)), name) << actionRow(action).setting;
}

// Joins string literals at compile time, so every argument must be a literal. K("jump", "W", "is
// already the key of forward", "SPACE") gives "WARNING: settings [keys] jump = W is already the
// key of forward, using SPACE" and a newline; two K side by side therefore make two lines of
// output.
#define K(key, value, why, used) "WARNING: settings [keys] " key " = " value " " why ", using " used "\n"

// The last case takes two steps. Forward and jump both ask for SPACE, so jump, the later one,
// falls back to its default, which is SPACE again. Now forward, set by the file, clashes with an
// action on its default key and gives way to W. The warnings are expected in that order.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsRefused,
    ::testing::Values(
        RefusedCase{"[keys]\njump = SPACEBAR\n", K("jump", "SPACEBAR", "is not a key name", "SPACE"),
                    {{Action::Jump, "SPACE"}}},
        RefusedCase{"[keys]\npause = ctrl+q\nhelp = F26\n",
                    K("pause", "ctrl+q", "is not a key name", "P") K("help", "F26", "is not a key name", "F1"),
                    {{Action::Pause, "P"}, {Action::Help, "F1"}}},
        // Against an action on its default key: the one from the file gives way.
        RefusedCase{"[keys]\njump = W\n", K("jump", "W", "is already the key of forward", "SPACE"),
                    {{Action::Jump, "SPACE"}, {Action::Forward, "W"}}},
        // Two actions of the file on one key: the later one gives way.
        RefusedCase{"[keys]\nforward = J\nmute = J\n", K("mute", "J", "is already the key of forward", "M"),
                    {{Action::Forward, "J"}, {Action::Mute, "M"}}},
        // A swap is no clash.
        RefusedCase{"[keys]\nforward = SPACE\njump = W\n", "", {{Action::Forward, "SPACE"}, {Action::Jump, "W"}}},
        // Giving way frees nothing twice: the refused action's default is then free again.
        RefusedCase{"[keys]\nforward = SPACE\njump = SPACE\n",
                    K("jump", "SPACE", "is already the key of forward", "SPACE")
                        K("forward", "SPACE", "is already the key of jump", "W"),
                    {{Action::Forward, "W"}, {Action::Jump, "SPACE"}}}));

#undef K

TEST(Controls, SensitivityAndInversionWithTheirRanges)
{
    // Covers both spellings of a true switch, yes and true, and the lowest pad sensitivity these
    // tests accept, 0.1; the mouse is tried at 10 further down.
    const Loaded set = loadFrom("[controls]\nmouse_sensitivity = 2\ninvert_y = yes\npad_sensitivity = 0.1\n"
                                "pad_invert_y = true\n");
    EXPECT_EQ(set.output, "");
    EXPECT_FLOAT_EQ(set.settings.mouseSensitivity, 2.0f);
    EXPECT_TRUE(set.settings.invertY);
    EXPECT_FLOAT_EQ(set.settings.padSensitivity, 0.1f);
    EXPECT_TRUE(set.settings.padInvertY);

    EXPECT_FLOAT_EQ(loadFrom("[controls]\nmouse_sensitivity = 10\n").settings.mouseSensitivity, 10.0f);
    // Values just outside on either side, 0.05 and 11, fall back to 1 and not to the nearest
    // limit.
    const Loaded refused = loadFrom("[controls]\nmouse_sensitivity = 0.05\npad_sensitivity = 11\n");
    EXPECT_EQ(refused.output, "WARNING: settings [controls] mouse_sensitivity = 0.05 is out of range, using 1\n"
                              "WARNING: settings [controls] pad_sensitivity = 11 is out of range, using 1\n");
    EXPECT_FLOAT_EQ(refused.settings.mouseSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(refused.settings.padSensitivity, 1.0f);
    // Every ordered comparison with NaN is false, so a test for "below the minimum or above the
    // maximum" would let it through; this case holds the range check to refusing it. The unknown
    // word for invert_y leaves the switch off and adds no line to the output.
    const Loaded nan = loadFrom("[controls]\nmouse_sensitivity = nan\ninvert_y = sideways\n");
    EXPECT_EQ(nan.output, "WARNING: settings [controls] mouse_sensitivity = nan is out of range, using 1\n");
    EXPECT_FALSE(nan.settings.invertY);
}

TEST(Controls, EveryPadButtonIsKnownAndUsedOnce)
{
    std::vector<int> seen;
    for (const ActionRow& row : kActionRows) {
        const std::string pad = row.pad;
        // Rows without a pad control, and the stick's rows, name no button; several rows may share
        // the stick, so they stay out of the duplicate check.
        if (pad.empty() || pad == "left stick")
            continue;
        const int button = padButtonOf(row);
        EXPECT_GE(button, 0) << row.setting << ": " << pad;
        // Each button is compared with those of the earlier rows, which covers every pair once.
        // The message names the later row of a clash.
        for (int other : seen)
            EXPECT_NE(other, button) << row.setting;
        seen.push_back(button);
    }
    // Known and distinct numbers could still be the wrong ones, so one button is checked against
    // GLFW's own constant.
    EXPECT_EQ(padButtonOf(actionRow(Action::Pause)), GLFW_GAMEPAD_BUTTON_START);
}

// On screen a key reads as printed on it or by its name in words; the settings keep their names.
TEST(Controls, KeysReadAsOnTheKeyboardAndTheTableKeepsTheDebugKeysApart)
{
    const KeyBindings keys = defaultKeyBindings();
    // These labels are for display: pause reads "P / Esc" here, while keyText gives "P / ESCAPE"
    // for the same bindings.
    EXPECT_EQ(keyLabels(keys, Action::Forward), "W / Up arrow");
    EXPECT_EQ(keyLabels(keys, Action::Jump), "Space");
    EXPECT_EQ(keyLabels(keys, Action::Pause), "P / Esc");
    EXPECT_EQ(keyLabels(keys, Action::FrameTime), "F2");
    EXPECT_EQ(keyLabel(GLFW_KEY_KP_0), "KP_0") << "a key without a word keeps its name";

    const auto lists = [](const std::vector<ControlsLine>& lines, const std::string& what) {
        for (const ControlsLine& line : lines) {
            if (line.what == what)
                return true;
        }
        return false;
    };
    const std::vector<ControlsLine> player = controlsTable(keys, false);
    const std::vector<ControlsLine> developer = controlsTable(keys, true);
    EXPECT_TRUE(lists(player, "pause / resume"));
    EXPECT_FALSE(lists(player, "wireframe on / off")) << "the debug switches stay out of the player's table";
    EXPECT_TRUE(lists(developer, "wireframe on / off"));
    // With the debug switches included, the table has one line per action row. The two checks
    // after it compare the first and last of the player's lines at the same positions, so the
    // debug lines have to follow them.
    EXPECT_EQ(developer.size(), kActionRows.size());
    EXPECT_EQ(developer.front().what, player.front().what) << "the player's actions first";
    EXPECT_EQ(developer[player.size() - 1].what, player.back().what);
}

// The README's controls table is the action table, row for row, with the default keys.
TEST(Controls, ReadmeTableListsEveryActionAsBound)
{
    std::ifstream readme("README.md");
    ASSERT_TRUE(readme) << "run from the repository root";
    std::vector<std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        // The heading must match to the letter. If it is reworded, no row is collected and the
        // count check below fails.
        if (line == "| Key | Gamepad | Setting | Action |") {
            inTable = true;
            continue;
        }
        // Skips everything before the heading, and the divider under it; rfind with position 0
        // tests only the start of the line.
        if (!inTable || line.rfind("|---", 0) == 0)
            continue;
        // The first line that does not start with a bar ends the table, so later tables in the
        // README are not read. The empty check comes first because line[0] is looked at next.
        if (line.empty() || line[0] != '|')
            break;
        rows.push_back(line);
    }
    const KeyBindings defaults = defaultKeyBindings();
    // ASSERT, not EXPECT: the loop below uses the README's row number as an index into kActionRows
    // and must not run with more rows than actions.
    ASSERT_EQ(rows.size(), kActionRows.size()) << "one README row per action";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ActionRow& row = kActionRows[i];
        // The row is compared as raw text, spacing and backquotes included. The one for pause, for
        // example, has to begin "| P / ESCAPE |" and carry `pause` in its third column. Order
        // counts too: README row i belongs to action row i.
        const std::string expected = "| " + defaults.keyText(row.action) + " | " + row.pad + " | `" + row.setting +
                                     "` | " + row.what + " |";
        EXPECT_EQ(rows[i], expected);
    }
}

} // namespace
