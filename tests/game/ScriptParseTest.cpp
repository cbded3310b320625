// The kesto-script language as the runner reads it.

#include <sstream>

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "input/KeyNames.h"
#include "tools/script/Script.h"

namespace {

// Feeds the text to parseScript through a string stream and leaves out the optional notes
// argument, so these tests judge a script by three things: the returned bool, the command list and
// the error text. Callers pass a fresh vector and string for each script, which keeps one script's
// results out of the next one's checks.
bool parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error)
{
    std::istringstream in(text);
    return parseScript(in, commands, error);
}

TEST(ScriptParse, ReadsEveryCommand)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parse("# a comment\nframetime 10.5  # trailing\n\npress W\nrun 3\nrelease ESCAPE\ncursor 100 -20.5\nbutton right release\n"
                      "scroll -1\nteleport 1 2 3\nstate\nlives 0.5\nfind snow1002\nglerrors\nquit\n",
                      commands, error))
        << error;
    // This has to be an ASSERT: the checks below index up to commands[12], which would read past
    // the end of a shorter list.
    ASSERT_EQ(commands.size(), 13u);
    EXPECT_EQ(commands[0].line, 2);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(commands[0].kind, K::FrameTime);
    EXPECT_DOUBLE_EQ(commands[0].values[0], 10.5);
    EXPECT_EQ(commands[1].code, GLFW_KEY_W);
    EXPECT_EQ(commands[2].count, 3);
    EXPECT_EQ(commands[2].line, 5);
    EXPECT_EQ(commands[3].kind, K::Release);
    EXPECT_EQ(commands[3].code, GLFW_KEY_ESCAPE);
    // Coordinates go into values in the order written, so values[0] is X and values[1] is Y.
    EXPECT_DOUBLE_EQ(commands[4].values[1], -20.5);
    EXPECT_EQ(commands[5].code, GLFW_MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(commands[5].action, GLFW_RELEASE);
    EXPECT_DOUBLE_EQ(commands[6].values[0], -1.0);
    EXPECT_DOUBLE_EQ(commands[7].values[2], 3.0);
    EXPECT_EQ(commands[9].kind, K::Lives);
    EXPECT_EQ(commands[10].text, "snow1002");
    EXPECT_EQ(commands[12].kind, K::Quit);
}

TEST(ScriptParse, ReadsTheTitleAndResize)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parse("title\nrun 1\nresize 1000 600\npress RETURN\n", commands, error)) << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Title);
    EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Resize);
    // A resize keeps its width in count, the field that holds the number of passes for a run, and
    // only the height has a field of its own. Code that reads count must look at kind first.
    EXPECT_EQ(commands[2].count, 1000);
    EXPECT_EQ(commands[2].height, 600);
    EXPECT_EQ(commands[3].code, GLFW_KEY_ENTER) << "RETURN is ENTER";
}

TEST(ScriptParse, ReadsTheSoundCommands)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parse("soundclock\nsleep 250.5\n", commands, error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::SoundClock);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Sleep);
    // The sleep stays in milliseconds as written, fraction included; it is not turned into
    // seconds.
    EXPECT_DOUBLE_EQ(commands[1].values[0], 250.5);
}

// A key's name is its GLFW constant without the GLFW_KEY_ prefix. Each pair is checked in both
// directions, because a name written by the recorder must read back as the same key code.
TEST(ScriptParse, KeyNamesFollowGlfw)
{
    const std::pair<const char*, int> keys[] = {
        {"W", GLFW_KEY_W},       {"UP", GLFW_KEY_UP},         {"SPACE", GLFW_KEY_SPACE}, {"F5", GLFW_KEY_F5},
        {"ESCAPE", GLFW_KEY_ESCAPE}, {"9", GLFW_KEY_9},        {"0", GLFW_KEY_0},         {"F25", GLFW_KEY_F25},
        {"KP_0", GLFW_KEY_KP_0}, {"LEFT_SHIFT", GLFW_KEY_LEFT_SHIFT}, {"MENU", GLFW_KEY_MENU},
    };
    for (const auto& [name, code] : keys) {
        EXPECT_EQ(keyCodeForName(name), code) << name;
        EXPECT_EQ(keyNameForCode(code), name) << code; // as recordings write them
    }
    // A key GLFW cannot identify has no name, so a caller that writes scripts must check for the
    // empty string or it would write a press line without a key.
    EXPECT_EQ(keyNameForCode(GLFW_KEY_UNKNOWN), "");
    // Names are matched exactly: lower case, the full constant name and a function key past GLFW's
    // last, F25, all give -1, which is also the value of GLFW_KEY_UNKNOWN.
    EXPECT_EQ(keyCodeForName("w"), -1);
    EXPECT_EQ(keyCodeForName("GLFW_KEY_W"), -1);
    EXPECT_EQ(keyCodeForName("F26"), -1);
}

TEST(ScriptParse, ReadsThePadAndTheCamera)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parse("pad axis 1 -0.75\npad button 7 press\npad button 0 release\ncamera\n", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 4u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(commands[0].kind, K::PadAxis);
    // Pad numbers in a script are GLFW's own indices, so axis 1 is the left stick's Y and button 7
    // is Start.
    EXPECT_EQ(commands[0].code, GLFW_GAMEPAD_AXIS_LEFT_Y);
    EXPECT_DOUBLE_EQ(commands[0].values[0], -0.75);
    EXPECT_EQ(commands[1].kind, K::PadButton);
    EXPECT_EQ(commands[1].code, GLFW_GAMEPAD_BUTTON_START);
    EXPECT_EQ(commands[1].action, GLFW_PRESS);
    EXPECT_EQ(commands[2].action, GLFW_RELEASE);
    EXPECT_EQ(commands[2].line, 3);
    EXPECT_EQ(commands[3].kind, K::Camera);
}

TEST(ScriptParse, MalformedLinesAreNamed)
{
    // Each row pairs a script with its whole error message. A wrong number of words gets the usage
    // text, while a right number with a bad value gets the rule for that value. Limits are tried
    // one step outside: axis 6 of 0 to 5, button 15 of 0 to 14, sleep 60001, height 32768. Axis -1
    // fails the whole-number check before the range check, hence its different message. A space in
    // a screenshot path makes two words, so such a path is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"state\njump\n", "line 2: unknown command 'jump'"},
        {"run\n", "line 1: expected 'run N'"},
        {"run -1\n", "line 1: pass count must be a whole number, 0 or more"},
        {"run 2.5\n", "line 1: pass count must be a whole number, 0 or more"},
        {"frametime fast\n", "line 1: frame time must be a number of milliseconds, 0 to 86400000"},
        {"frametime -3\n", "line 1: frame time must be a number of milliseconds, 0 to 86400000"},
        {"\n\npress W X\n", "line 3: expected 'press KEY'"},
        {"press WW\n", "line 1: unknown key 'WW'"},
        {"button middle press\n", "line 1: unknown button 'middle'"},
        {"button left click\n", "line 1: unknown button action 'click'"},
        {"teleport 1 2 nan\n", "line 1: 'nan' is not a number"},
        {"cursor 1\n", "line 1: expected 'cursor X Y'"},
        {"state extra\n", "line 1: expected 'state'"},
        {"sleep -5\n", "line 1: sleep takes milliseconds, 0 to 60000"},
        {"sleep 60001\n", "line 1: sleep takes milliseconds, 0 to 60000"},
        {"soundclock now\n", "line 1: expected 'soundclock'"},
        {"run 1\nscreenshot /tmp/a b.png\n", "line 2: expected 'screenshot FILE'"},
        {"camera now\n", "line 1: expected 'camera'"},
        {"pad\n", "line 1: expected 'pad axis N VALUE' or 'pad button N press|release'"},
        {"pad axis 1\n", "line 1: expected 'pad axis N VALUE' or 'pad button N press|release'"},
        {"pad trigger 1 1\n", "line 1: expected 'pad axis N VALUE' or 'pad button N press|release'"},
        {"pad axis 6 0.5\n", "line 1: pad axis must be 0 to 5"},
        {"pad axis -1 0.5\n", "line 1: pad number must be a whole number, 0 or more"},
        {"pad axis 0 1.5\n", "line 1: pad axis value must be a number from -1 to 1"},
        {"pad button 15 press\n", "line 1: pad button must be 0 to 14"},
        {"pad button 0 click\n", "line 1: unknown pad button action 'click'"},
        {"run 1\ntitle\n", "line 2: title must come before the first run"},
        {"title now\n", "line 1: expected 'title'"},
        {"resize 1000\n", "line 1: expected 'resize W H'"},
        {"resize 0 600\n", "line 1: resize takes a width and a height in pixels, 1 to 32767"},
        {"resize 1000 32768\n", "line 1: resize takes a width and a height in pixels, 1 to 32767"},
        {"resize 10.5 600\n", "line 1: resize takes a width and a height in pixels, 1 to 32767"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed
        // text tells which row failed.
        EXPECT_FALSE(parse(text, commands, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

// Found by the script fuzzer: numbers the parser took but the game cannot work with. A frame time
// of 1e30 ms never drains from the float accumulator of the fixed step (the pass never ends), a
// start clock of 1e39 s is an infinity as the loop's float clock, and a position or lives past a
// float's range become infinities in the physics world and the HUD. And a NUL byte ended a number
// early ("clock 0.6<NUL><NUL>6" read as 0.6).
TEST(ScriptParse, NumbersStayWithinWhatTheGameCanHold)
{
    // The scripts are std::string here because two of them hold NUL bytes. Their lengths are given
    // explicitly, since building from the bare literal would stop at the first NUL and the parser
    // would never see it.
    const std::pair<std::string, const char*> refused[] = {
        {"frametime 1e30\n", "line 1: frame time must be a number of milliseconds, 0 to 86400000"},
        {"frametime 86400001\n", "line 1: frame time must be a number of milliseconds, 0 to 86400000"},
        {"clock 1e39\n", "line 1: clock must be a number of seconds, 0 to 86400"},
        {"clock 86400.5\n", "line 1: clock must be a number of seconds, 0 to 86400"},
        {"teleport 1 2 1e39\n", "line 1: '1e39' is out of range"},
        {"cursor -4e38 0\n", "line 1: '-4e38' is out of range"},
        {"scroll 1e300\n", "line 1: '1e300' is out of range"},
        {"lives 1e39\n", "line 1: '1e39' is out of range"},
        {std::string("run 5\0 7\n", 10), "line 1: a NUL byte in a command"},
        {std::string("state\nclock 0.6\0\0 6\n", 19), "line 2: a NUL byte in a command"},
    };
    for (const auto& [text, message] : refused) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(parse(text, commands, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    // The limits themselves are allowed: 86400 seconds and the same span as 86400000 milliseconds.
    // 3.4e38 lies just under the largest float, about 3.4028e38, while the -4e38 above lies beyond
    // it.
    EXPECT_TRUE(parse("clock 86400\nframetime 86400000\nteleport 3.4e38 0 -3.4e38\nlives 1e38\n", commands, error))
        << error;
}

// The parser marks the nearest run before a screenshot, looking past commands such as state that
// lie between them. Here "run 2" is marked for a.png, and "run 5" is not because a later run
// stands closer.
TEST(ScriptParse, OnlyTheRunBeforeAScreenshotReadsItsFrameBack)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parse("screenshot early.png\nrun 5\nrun 2\nstate\nscreenshot a.png\nrun 1\nrun 1\n", commands, error));
    // The opening screenshot has no run before it, and it must not mark the one that follows.
    EXPECT_FALSE(commands[1].captureLastFrame);
    EXPECT_TRUE(commands[2].captureLastFrame);
    EXPECT_FALSE(commands[5].captureLastFrame);
    EXPECT_FALSE(commands[6].captureLastFrame);
}

} // namespace
