// Recordings: what the recorder writes is a script that kesto-script reads back into the same
// passes, the same float clock and the same events, and a recording cut off anywhere still
// replays up to its last whole pass.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "records/Recorder.h"
#include "tools/script/Script.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Parsed {
    bool ok = false;
    std::string error;
    std::vector<ScriptCommand> commands;
    ScriptNotes notes;
};

Parsed parse(const std::string& text)
{
    Parsed parsed;
    std::istringstream in(text);
    parsed.ok = parseScript(in, parsed.commands, parsed.error, &parsed.notes);
    return parsed;
}

// The clock readings the replay's loop makes of a parsed script, as float seconds: the start-up
// reading, then one per pass. The arithmetic is the runner's and the loop's.
std::vector<float> replayedReadings(const std::vector<ScriptCommand>& commands)
{
    double clock = 0.0;
    double frameTimeMs = kDefaultFrameTimeMs;
    std::vector<float> readings;
    for (const ScriptCommand& c : commands) {
        if (c.kind == ScriptCommand::Kind::Clock) {
            clock = c.values[0];
            readings.push_back(static_cast<float>(clock));
        } else if (c.kind == ScriptCommand::Kind::FrameTime) {
            frameTimeMs = c.values[0];
        } else if (c.kind == ScriptCommand::Kind::Run) {
            for (long i = 0; i < c.count; ++i) {
                clock += frameTimeMs / 1000.0;
                readings.push_back(static_cast<float>(clock));
            }
        }
    }
    return readings;
}

class Recording : public ::testing::Test {
protected:
    std::string path = testing::TempDir() + "kesto-recorder-test.kesto";
    Recorder recorder;

    void SetUp() override { ASSERT_TRUE(recorder.open(path)); }
    void TearDown() override { std::remove(path.c_str()); }

    void start(double clock)
    {
        RecordingHeader header;
        header.build = "abc1234";
        header.width = 800;
        header.height = 600;
        header.fov = 60.0f;
        header.nearPlane = 0.1f;
        header.farPlane = 1000.0f;
        recorder.startClock(clock);
        recorder.writeHeader(header);
    }

    double startClock = 4.123456789;
};

TEST_F(Recording, ReplaysTheSameFloatClockPassForPass)
{
    // Irregular frame times, as a busy machine gives them, over an hour of game clock, where a
    // float second has only 0.24 ms of resolution.
    start(startClock);
    std::vector<float> expected{static_cast<float>(startClock)};
    double t = startClock;
    for (int pass = 0; pass < 3000; ++pass) {
        t += 0.013 + 0.07 * ((pass * 7919) % 101) / 101.0 + (pass == 1500 ? 3600.0 : 0.0);
        recorder.beginPass(t);
        recorder.cursorRead(0.0, 0.0);
        expected.push_back(static_cast<float>(t));
    }
    recorder.finish("state frame=3000");

    const Parsed parsed = parse(readFile(path));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const std::vector<float> readings = replayedReadings(parsed.commands);
    ASSERT_EQ(readings.size(), expected.size());
    for (std::size_t i = 0; i < readings.size(); ++i)
        ASSERT_EQ(readings[i], expected[i]) << "reading " << i;
    EXPECT_TRUE(parsed.notes.recording);
    EXPECT_EQ(parsed.notes.recordedSettings, "width=800 height=600 fov=60 near=0.1 far=1000");
    EXPECT_EQ(parsed.commands.back().kind, ScriptCommand::Kind::State);
}

TEST_F(Recording, EventsAndTheNextCursorPrecedeTheirPassAndSteadyPassesShareARun)
{
    // Readings a float holds exactly: every pass is 62.5 ms, so the frame time is written once.
    const double base = 4.0;
    start(base);
    recorder.beginPass(base + 0.0625); // pass 1: the cursor starts away from 0, 0
    recorder.cursorRead(400.0, 300.0);
    recorder.key(GLFW_KEY_W, GLFW_PRESS);
    recorder.key(GLFW_KEY_W, GLFW_REPEAT); // repeats change nothing in the game
    recorder.key(GLFW_KEY_UNKNOWN, GLFW_PRESS);
    recorder.beginPass(base + 0.125); // pass 2 reads the cursor moved during pass 1's poll
    recorder.cursorRead(410.5, 300.0);
    recorder.button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    recorder.button(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS);
    recorder.scroll(-1.5);
    for (int pass = 3; pass <= 6; ++pass) {
        recorder.beginPass(base + 0.0625 * pass);
        recorder.cursorRead(410.5, 300.0);
    }
    recorder.key(GLFW_KEY_W, GLFW_RELEASE);
    recorder.beginPass(base + 0.0625 * 7);
    recorder.cursorRead(410.5, 300.0);
    recorder.finish("state frame=7");

    const std::string text = readFile(path);
    const std::string body = text.substr(text.find("\nclock "));
    EXPECT_EQ(body, "\nclock 4\n"
                    "cursor 400 300\n"
                    "frametime 62.5\n"
                    "press W\n"
                    "cursor 410.5 300\n"
                    "run 1\n"
                    "button left press\n"
                    "scroll -1.5\n"
                    "run 4\n"
                    "release W\n"
                    "run 2\n"
                    "state\n"
                    "# state frame=7\n");
    EXPECT_EQ(recorder.passes(), 7);
}

// A session begun on the title screen replays from it, and a window the player resized is
// resized at the same poll.
TEST_F(Recording, TheTitleAndResizesAreReplayedWhereTheyHappened)
{
    RecordingHeader header;
    header.build = "abc1234";
    header.title = true;
    recorder.startClock(4.0);
    recorder.writeHeader(header);
    recorder.beginPass(4.0625);
    recorder.cursorRead(0.0, 0.0);
    recorder.resize(1000, 600);
    recorder.beginPass(4.125);
    recorder.cursorRead(0.0, 0.0);
    recorder.finish("state frame=2");

    const std::string text = readFile(path);
    EXPECT_EQ(text.substr(text.find("\nclock ")), "\nclock 4\ntitle\nframetime 62.5\nresize 1000 600\nrun 2\n"
                                                 "state\n# state frame=2\n");
    const Parsed parsed = parse(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
}

TEST_F(Recording, PadChangesGoWithThePassBeforeTheOneThatReadsThem)
{
    const double base = 4.0;
    start(base);
    GamepadState pad;
    pad.connected = true;
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.3f; // held from the start
    recorder.beginPass(base + 0.0625);
    recorder.padRead(pad);
    recorder.cursorRead(0.0, 0.0);
    pad.buttons[GLFW_GAMEPAD_BUTTON_A] = true; // down by the time pass 2 reads it
    recorder.beginPass(base + 0.125);
    recorder.padRead(pad);
    recorder.cursorRead(0.0, 0.0);
    recorder.beginPass(base + 0.1875);
    recorder.padRead(pad); // unchanged: nothing written
    recorder.cursorRead(0.0, 0.0);
    recorder.beginPass(base + 0.25);
    recorder.padRead(GamepadState{}); // unplugged: at rest
    recorder.cursorRead(0.0, 0.0);
    recorder.finish("state frame=4");

    const std::string text = readFile(path);
    const std::string body = text.substr(text.find("\nclock "));
    EXPECT_EQ(body, "\nclock 4\n"
                    "pad axis 1 -0.300000012\n"
                    "frametime 62.5\n"
                    "pad button 0 press\n"
                    "run 2\n"
                    "pad axis 1 0\n"
                    "pad button 0 release\n"
                    "run 2\n"
                    "state\n"
                    "# state frame=4\n");
}

TEST_F(Recording, ACutAnywhereLeavesWholePassesAndTheReplaySaysSo)
{
    // Two seconds of passes: the recorder has flushed at least once while the game ran.
    start(startClock);
    double t = startClock;
    for (int pass = 0; pass < 40; ++pass) {
        t += 0.05;
        recorder.beginPass(t);
        recorder.cursorRead(pass, 0.0);
        if (pass % 5 == 0)
            recorder.key(GLFW_KEY_SPACE, pass % 10 == 0 ? GLFW_PRESS : GLFW_RELEASE);
    }
    const std::string flushed = readFile(path); // the game dies here: nothing more is written
    ASSERT_NE(flushed.find("run 1\n"), std::string::npos) << flushed;
    ASSERT_EQ(flushed.back(), '\n');
    const Parsed whole = parse(flushed);
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_TRUE(whole.notes.warnings.empty());
    EXPECT_EQ(whole.commands.back().kind, ScriptCommand::Kind::Run) << "whole passes only";

    // A file cut in the middle of any line: that line is left out with one warning.
    for (std::size_t cut = flushed.find("\nclock") + 3; cut < flushed.size(); cut += 7) {
        if (flushed[cut - 1] == '\n')
            continue;
        const Parsed part = parse(flushed.substr(0, cut));
        ASSERT_TRUE(part.ok) << "cut at " << cut << ": " << part.error;
        ASSERT_EQ(part.notes.warnings.size(), 1u) << "cut at " << cut;
        EXPECT_NE(part.notes.warnings[0].find("ends in the middle of this line"), std::string::npos);
    }
}

TEST(RecordingFile, AnUnwritableFileIsRefused)
{
    Recorder recorder;
    EXPECT_FALSE(recorder.open("/nonexistent-folder/x.kesto"));
    recorder.beginPass(1.0); // and nothing is recorded
    recorder.finish("state");
    EXPECT_EQ(recorder.passes(), 0);
}

TEST(ScriptParseRecording, ClockComesFirstAndOnlyRecordingsForgiveACutLine)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    std::istringstream late("run 1\nclock 3\n");
    EXPECT_FALSE(parseScript(late, commands, error));
    EXPECT_EQ(error, "line 2: clock must come before the first run");

    // A hand-written script without its last end of line means every word of it.
    const Parsed plain = parse("frametime 10\nrun 3");
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.commands.size(), 2u);
    EXPECT_TRUE(plain.notes.warnings.empty());
    const Parsed cut = parse("# kesto recording: build x\nclock 3\nrun 1\nfr");
    ASSERT_TRUE(cut.ok) << cut.error;
    EXPECT_EQ(cut.commands.size(), 2u);
    ASSERT_EQ(cut.notes.warnings.size(), 1u);
    EXPECT_EQ(cut.notes.warnings[0], "line 4: the recording ends in the middle of this line; it is left out");
}

} // namespace

// The time trial keeps the session in memory and takes a copy at the win: that copy is the file
// a recording would be if the game were quit there, and the game goes on recording. A command a
// script ran between two passes is written where the replay runs it: after the first's run.
TEST_F(Recording, ASnapshotInMemoryIsTheFileTheSessionWouldLeaveAndCommandsKeepTheirPlace)
{
    Recorder memory;
    memory.openInMemory();
    const double base = 4.0;
    RecordingHeader header;
    header.build = "abc1234";
    for (Recorder* r : {&recorder, &memory}) {
        r->startClock(base);
        r->writeHeader(header);
    }
    std::string snapshot;
    for (int pass = 1; pass <= 9; ++pass) {
        for (Recorder* r : {&recorder, &memory}) {
            r->beginPass(base + 0.0625 * pass);
            r->cursorRead(pass >= 4 ? 100.0 : 0.0, 0.0);
            if (pass == 2)
                r->key(GLFW_KEY_W, GLFW_PRESS);
            if (pass == 5)
                r->command("teleport -220 24.5 0");
        }
        if (pass == 7)
            snapshot = memory.snapshot("state frame=7");
    }
    recorder.finish("state frame=9");

    const std::string file = readFile(path);
    const std::string body = file.substr(file.find("\nclock "));
    EXPECT_EQ(body, "\nclock 4\n"
                    "frametime 62.5\n"
                    "run 1\n"
                    "press W\n"
                    "run 1\n"
                    "cursor 100 0\n"
                    "run 3\n"
                    "teleport -220 24.5 0\n"
                    "run 4\n"
                    "state\n"
                    "# state frame=9\n");
    EXPECT_EQ(snapshot.substr(snapshot.find("\nclock ")), "\nclock 4\n"
                                                          "frametime 62.5\n"
                                                          "run 1\n"
                                                          "press W\n"
                                                          "run 1\n"
                                                          "cursor 100 0\n"
                                                          "run 3\n"
                                                          "teleport -220 24.5 0\n"
                                                          "run 2\n"
                                                          "state\n"
                                                          "# state frame=7\n");
    // A state line is longer than any other line of a recording, and is kept whole.
    const std::string longLine = "state frame=9 " + std::string(400, 'x');
    EXPECT_NE(memory.snapshot(longLine).find("\n# " + longLine + "\n"), std::string::npos);
    memory.finish("state frame=9");
}
