// The whole game, level and all, driven through kesto-script: the rules of play as a player
// meets them. Each full-level run is slow under the sanitizers and a software renderer, so each
// test runs one script that checks a whole story.

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

#include "game/Castle.h"
#include "render/Camera.h"

namespace {

// One "state" line, field by field.
struct State {
    std::map<std::string, std::string> fields;

    const std::string& at(const std::string& key) const
    {
        static const std::string missing = "<missing>";
        const auto it = fields.find(key);
        return it == fields.end() ? missing : it->second;
    }
    double number(const std::string& key) const { return std::stod(at(key)); }
    int flag(const std::string& key) const { return std::stoi(at(key)); }
    glm::vec3 vec(const std::string& key) const
    {
        glm::vec3 v(0.0f);
        std::sscanf(at(key).c_str(), "%f,%f,%f", &v.x, &v.y, &v.z);
        return v;
    }
};

struct ScriptRun {
    int status = -1;
    std::string output;
    std::vector<State> states;
    std::vector<State> cameras; // the "camera" lines: pos and target
    std::vector<std::string> snowballs; // the "snowballs" lines, whole

    // The lines a failure message needs, without the import traces.
    std::string summary() const
    {
        std::string lines;
        std::istringstream all(output);
        for (std::string l; std::getline(all, l);) {
            if (l.rfind("state ", 0) == 0 || l.rfind("camera ", 0) == 0 || l.rfind("GL error", 0) == 0 ||
                l.rfind("kesto-script", 0) == 0 || l.rfind("gamepad", 0) == 0 || l.rfind("snowballs", 0) == 0 ||
                l.rfind("WARNING", 0) == 0 || l.rfind("Finished", 0) == 0 || l.rfind("Ghost", 0) == 0 ||
                l.rfind("Records", 0) == 0)
                lines += l + "\n";
        }
        return lines;
    }

    // The lines that start with prefix.
    std::vector<std::string> linesStarting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::istringstream lines(output);
        for (std::string l; std::getline(lines, l);) {
            if (l.rfind(prefix, 0) == 0)
                found.push_back(l);
        }
        return found;
    }

    int count(const std::string& line) const
    {
        int n = 0;
        std::istringstream lines(output);
        for (std::string l; std::getline(lines, l);)
            n += l == line;
        return n;
    }
};

// A working folder whose assets are the repository's, but for a settings file that adds
// settingsText to the shipped one; returns the command prefix that runs the game there. A fresh
// folder forgets what an earlier run of the same name left (the player's files included).
std::string inOwnWorkDir(const std::string& name, const std::string& settingsText, bool fresh = true)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("kesto-" + name);
    const std::string d = dir.string();
    const std::string prefix = "cd '" + d + "' && XDG_DATA_HOME='" + d + "/data' XDG_CONFIG_HOME='" + d + "/config' ";
    if (!fresh)
        return prefix;
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    const fs::path assets = fs::current_path() / "assets";
    for (const auto& entry : fs::directory_iterator(assets)) {
        if (entry.path().filename() != "settings.ini")
            fs::create_symlink(entry.path(), dir / "assets" / entry.path().filename());
    }
    // The shipped sections that settingsText gives anew are left out: a key given twice would
    // keep its first value.
    std::ifstream shipped(assets / "settings.ini");
    std::ofstream settings(dir / "assets" / "settings.ini");
    bool keep = true;
    for (std::string line; std::getline(shipped, line);) {
        if (!line.empty() && line[0] == '[')
            keep = settingsText.find(line) == std::string::npos;
        // These stories were told in the classic style; one in the follow style says so.
        if (line.rfind("style =", 0) == 0)
            line = "style = classic";
        if (keep)
            settings << line << "\n";
    }
    settings << settingsText;
    return prefix;
}

// Every run gets a working folder of its own with a window of 240x240; settingsText, when given,
// is added to the shipped settings for this run; options go before the script's path
// (--records DIR); an empty script runs the file at path.
ScriptRun runScript(const std::string& name, const std::string& script, const std::string& settingsText = "",
                    const std::string& options = "", std::string path = "", bool freshFolder = true)
{
    if (path.empty()) {
        path = testing::TempDir() + "kesto-" + name + ".kesto";
        std::ofstream(path) << script;
    }
    // A small square window (the shipped one's shape, a tenth of its pixels): no picture is
    // judged here, and llvmpipe's cost per frame goes with the pixels. Cursor moves are deltas,
    // so drags do not depend on the size.
    const std::string where = inOwnWorkDir(
        name,
        settingsText + "[window]\nwidth = 240\nheight = 240\ntitle = Kesto\nfullscreen = false\n"
                       "refresh = 60\nbrightness = 1.0\n",
        freshFolder);
    // Closing the window system unloads Mesa's driver, whose allocations LeakSanitizer then
    // reports without a usable stack; the game's own objects are leak-checked elsewhere.
    const std::string command =
        where + "ASAN_OPTIONS=detect_leaks=0 " KESTO_SCRIPT " " + options + " " + path + " 2>&1";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("snowballs ", 0) == 0) {
            run.snowballs.push_back(line);
            continue;
        }
        const bool isState = line.rfind("state ", 0) == 0;
        const bool isCamera = line.rfind("camera ", 0) == 0;
        if (!isState && !isCamera)
            continue;
        State state;
        std::istringstream words(line.substr(isState ? 6 : 7));
        for (std::string word; words >> word;) {
            const auto eq = word.find('=');
            if (eq != std::string::npos)
                state.fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
        (isState ? run.states : run.cameras).push_back(state);
    }
    return run;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

#define EXPECT_VEC_NEAR(actual, expected, tolerance)                                                      \
    EXPECT_LE(glm::length((actual) - (expected)), (tolerance))                                           \
        << "actual " << (actual).x << "," << (actual).y << "," << (actual).z

TEST(KestoScript, MalformedLineEndsWithStatusTwoBeforeTheGameStarts)
{
    const ScriptRun run = runScript("malformed", "run 1\nstate\n\njump 3\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("line 4: unknown command 'jump'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("PhysX opened"), std::string::npos);
}

// Walking, braking, jumping, the debug toggles, the hat, restarts, both ways to lose and the
// win at exactly 5 units.
TEST(KestoScript, PlayerRulesOnTheWholeLevel)
{
    const ScriptRun run = runScript("rules", R"(
# S0: dropped at the start, the player comes to rest on "snow0" (top at 2.5)
frametime 100
run 20
state
find snow1002
# S1: a second of W walks 7.5 units/s along the camera's view (-z at yaw 0), less friction
frametime 50
press W
run 20
state
# S2: with no physics step in between, the velocity is exactly what the input set
frametime 0
run 1
state
# S3: released on the ground: 0.1 off each horizontal component per frame (5 frames)
release W
run 1
run 5
state
# S4: a jump on the ground sets the vertical speed to 12
press SPACE
run 2
state
release SPACE
# S5: in the air Space does nothing
teleport 0 30 0
press SPACE
run 2
state
release SPACE
frametime 100
run 30
# S6: a left drag of 100 pixels turns the camera 0.5 rad; W then walks along the new view
frametime 16.666667
button left press
cursor 100 0
run 2
button left release
press W
run 1
frametime 0
run 1
state
release W
# F3 pressed, pressed again while held, released, pressed: two toggles; F2 once
press F3
run 1
press F3
run 1
release F3
run 1
press F3
run 1
release F3
press F2
run 1
release F2
# S7: touching the hat picks it up and its box leaves the world
frametime 16.666667
teleport -220 24.5 0
run 3
state
# S8: F5 puts the player back at (0, 18, 0) with 3 lives and a new hat
press F5
run 3
release F5
state
# S9: a second F5 with the hat lying there does not duplicate it
press F5
run 3
release F5
state
# S10: falling onto the ground plane loses
teleport 300 10 300
frametime 100
run 20
state
# S11: while lost the direction keys are dead
press W
run 3
state
release W
# S12: F5 ends the lost state
press F5
run 2
release F5
run 1
state
# S13: no lives left loses too
lives 0
run 1
state
# S14
press F5
run 2
release F5
run 1
state
# S15: 5.0 from Santa without the hat: nothing
frametime 0
teleport 155 44 -160
run 1
state
# S16: pick the hat up again
frametime 16.666667
teleport -220 24.5 0
run 3
state
# S17: 5.01 away with the hat: not yet
frametime 0
teleport 155 44.01 -160
run 1
state
# S18: 5.0 away: won, and Santa wears the hat
teleport 155 44 -160
run 1
state
# S19: a restart after the win brings a hat back but the game stays won
frametime 16.666667
press F5
run 2
release F5
run 1
state
glerrors
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 20u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());

    EXPECT_EQ(s[0].at("objects"), "165");
    EXPECT_EQ(s[0].at("bodies"), "156"); // 155 actors of the level and the ground plane
    EXPECT_VEC_NEAR(s[0].vec("pos"), glm::vec3(0.0f, 0.5f, 0.0f), 0.01f);
    EXPECT_EQ(run.count("find snow1002 index=29 pos=100.000,1.000,200.000"), 1) << "block 8, not block 11";

    // The press lands after the first pass and the position shown is that of the last pass's
    // start: 18 passes of 50 ms of walking.
    EXPECT_NEAR(s[1].vec("pos").z, -7.5f * 0.9f, 0.2f);
    EXPECT_NEAR(s[1].vec("pos").x, 0.0f, 1e-3f);
    EXPECT_VEC_NEAR(s[2].vec("vel"), glm::vec3(0.0f, 0.0f, -7.5f), 1e-3f);
    EXPECT_NEAR(s[3].vec("vel").z, -7.0f, 1e-3f);
    EXPECT_NEAR(s[4].vec("vel").y, 12.0f, 1e-3f);
    EXPECT_NEAR(s[5].vec("vel").y, 0.0f, 1e-3f);
    EXPECT_NEAR(s[5].vec("pos").y, 25.0f, 1e-3f);

    EXPECT_NEAR(s[6].number("yaw"), 0.5, 1e-3);
    EXPECT_NEAR(s[6].vec("vel").x, 7.5f * std::sin(0.5f), 1e-3f);
    EXPECT_NEAR(s[6].vec("vel").z, -7.5f * std::cos(0.5f), 1e-3f);
    EXPECT_EQ(run.count("wireframe on"), 1);
    EXPECT_EQ(run.count("wireframe off"), 1);
    EXPECT_EQ(run.count("frame time on"), 1);

    EXPECT_EQ(s[7].flag("hasHat"), 1);
    EXPECT_EQ(s[7].flag("hat"), 0);
    EXPECT_EQ(s[7].at("objects"), "164");
    EXPECT_EQ(s[7].at("bodies"), "155");

    for (int i : {8, 9}) {
        EXPECT_EQ(s[i].flag("hasHat"), 0) << i;
        EXPECT_EQ(s[i].flag("hat"), 1) << i;
        EXPECT_EQ(s[i].at("objects"), "165") << i;
        EXPECT_EQ(s[i].at("bodies"), "156") << i;
        EXPECT_EQ(s[i].number("lives"), 3.0) << i;
        EXPECT_VEC_NEAR(s[i].vec("pos"), glm::vec3(0.0f, 13.0f, 0.0f), 0.1f);
    }

    EXPECT_EQ(s[10].flag("gameOver"), 1);
    EXPECT_NEAR(s[10].vec("pos").y, -2.0f, 0.05f) << "the body rests on the plane";
    EXPECT_EQ(s[11].flag("gameOver"), 1);
    EXPECT_NEAR(s[11].vec("vel").x, 0.0f, 1e-3f);
    EXPECT_NEAR(s[11].vec("vel").z, 0.0f, 1e-3f);
    EXPECT_EQ(s[12].flag("gameOver"), 0);
    EXPECT_EQ(s[13].flag("gameOver"), 1);
    EXPECT_EQ(s[14].flag("gameOver"), 0);
    EXPECT_EQ(s[14].number("lives"), 3.0);

    EXPECT_EQ(s[15].flag("gameWon"), 0) << "arriving without the hat";
    EXPECT_EQ(s[16].flag("hasHat"), 1);
    EXPECT_EQ(s[17].flag("gameWon"), 0) << "5.01 units away";
    EXPECT_EQ(s[18].flag("gameWon"), 1);
    EXPECT_EQ(s[18].flag("santaHat"), 1);
    EXPECT_EQ(s[18].flag("hasHat"), 0);
    EXPECT_EQ(s[19].flag("gameWon"), 1);
    EXPECT_EQ(s[19].flag("santaHat"), 1);
    EXPECT_EQ(s[19].flag("hat"), 1);
    EXPECT_EQ(s[19].at("objects"), "165");

    for (const State& state : s)
        EXPECT_EQ(state.at("snowballs"), "0") << "no snowman is within 40 units of these places";
    EXPECT_EQ(run.count("glerrors 0"), 1);
    EXPECT_EQ(run.count("PhysX closed"), 1);
}

// A tap shorter than one frame (press and release in the same event poll) acts once, as a
// held press does; the last castle step is climbed by keys alone with a second tap just after
// take-off, which the ground probe still takes for standing.
TEST(KestoScript, QuickTapsActOnceAndClimbTheCastle)
{
    const ScriptRun run = runScript("taps", R"(
frametime 100
run 20
# Q0: Space tapped within one pass jumps, measured before any physics step
frametime 0
press SPACE
release SPACE
run 2
state
# F3 and F2 tapped within one pass, then F3 tapped twice within one pass: one edge each time
press F3
release F3
press F2
release F2
run 2
press F3
release F3
press F3
release F3
run 2
# Q1: the hat, then the top step (top at 26) with Santa's platform 8 units above; 20 frames a
# second, as this game runs on a software renderer
frametime 50
teleport -220 24.5 0
run 2
teleport 155 30 -140
run 15
state
# Q2: hold W towards the castle, tap Space, tap it again 100 ms later
press W
press SPACE
release SPACE
run 2
press SPACE
release SPACE
run 45
state
release W
# Escape tapped within one pass: delivered at the end of the next pass, acted on in the one
# after, which pauses the game; the passes go on
press ESCAPE
release ESCAPE
run 50
state
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 4u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());

    EXPECT_NEAR(s[0].vec("vel").y, 12.0f, 1e-3f);
    EXPECT_EQ(run.count("wireframe on"), 1);
    EXPECT_EQ(run.count("wireframe off"), 1);
    EXPECT_EQ(run.count("frame time on"), 1);

    EXPECT_EQ(s[1].flag("hasHat"), 1);
    EXPECT_NEAR(s[1].vec("pos").y, 24.0f, 0.05f) << "standing on the top step";
    EXPECT_EQ(s[2].flag("gameWon"), 1);
    EXPECT_EQ(s[2].flag("santaHat"), 1);
    EXPECT_NEAR(s[2].vec("pos").y, 32.0f, 0.05f) << "standing on the castle platform";
    EXPECT_EQ(s[3].at("screen"), "paused") << "Escape pauses";
    EXPECT_EQ(s[3].flag("paused"), 1);
    EXPECT_EQ(s[3].number("frame"), s[2].number("frame") + 50) << "and the game still runs";
}

// A snowball flies at the player's body (thrown 5 above the snowman, aimed at the reported
// position 5 below the body's centre), so a player within range is hit once a second until
// the game is lost; nothing is left behind once the balls are gone.
TEST(KestoScript, SnowmenHitUntilLostAndLeaveNothingBehind)
{
    const ScriptRun run = runScript("snowmen", R"(
frametime 100
# T0: 35 units from the snowman at (45, 3, 45); the first ball is on its way
teleport 10 6 45
run 15
state
# T1..T4: a hit about every second
run 10
state
run 10
state
run 10
state
run 10
state
# T5: lost, the rabbit stays: W moves the after-run panel's focus (Retry to Levels), not the
# rabbit
press W
run 10
release W
run 1
state
# T6: Retry (S back to it, then RETURN), at the start out of range: the balls in flight miss,
# expire and take their bodies along
press S
run 1
release S
press RETURN
run 2
release RETURN
run 35
state
glerrors
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 7u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());

    EXPECT_EQ(s[0].number("lives"), 3.0);
    EXPECT_GE(s[0].flag("snowballs"), 1);
    for (const State& state : s) {
        EXPECT_LE(state.flag("snowballs"), 2) << "35 units take 1.75 s to fly";
        EXPECT_EQ(state.flag("bodies"), 156 + state.flag("snowballs"));
        EXPECT_EQ(state.flag("objects"), 165 + state.flag("snowballs"));
    }
    // Lives fall by one a second: never more than one between two states a second apart.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(s[i].number("lives"), s[i - 1].number("lives") - 1.0) << i;
        EXPECT_LE(s[i].number("lives"), s[i - 1].number("lives")) << i;
    }
    EXPECT_LE(s[4].number("lives"), 0.0);
    EXPECT_EQ(s[4].flag("gameOver"), 1);
    EXPECT_EQ(s[4].at("screen"), "gameover");
    EXPECT_EQ(s[4].at("item"), "retry");

    EXPECT_EQ(s[5].at("item"), "levels");
    EXPECT_NEAR(s[5].vec("pos").x, s[4].vec("pos").x, 0.01) << "a lost rabbit does not walk";
    EXPECT_NEAR(s[5].vec("pos").z, s[4].vec("pos").z, 0.01);

    EXPECT_EQ(s[6].at("screen"), "playing");
    EXPECT_EQ(s[6].number("lives"), 3.0);
    EXPECT_EQ(s[6].flag("gameOver"), 0);
    EXPECT_NEAR(s[6].vec("pos").x, 0.0, 0.5) << "back at the start";
    EXPECT_EQ(s[6].at("snowballs"), "0");
    EXPECT_EQ(s[6].at("objects"), "165");
    EXPECT_EQ(s[6].at("bodies"), "156");
    EXPECT_EQ(run.count("glerrors 0"), 1);
}

bool insideBox(glm::vec3 point, glm::vec3 centre, glm::vec3 halfExtents)
{
    const glm::vec3 d = glm::abs(point - centre);
    return d.x < halfExtents.x && d.y < halfExtents.y && d.z < halfExtents.z;
}

// The camera with the rabbit's back to the castle tower, and the gamepad driving the real input
// path: the left stick walks, A jumps once per press, the right stick turns the camera, Start
// restarts and Back switches the frame-time read-out.
TEST(KestoScript, CameraStaysOutOfTheTowerAndThePadPlays)
{
    const ScriptRun run = runScript("feel", R"(
# C0: on the castle platform, 3.5 units in front of the tower with the camera behind: the
# camera (6 units back, looking along -z) would stand inside the tower
frametime 50
teleport 155 38 -185
run 20
camera
# C1, C2: walked off to where the way is clear, the camera eases back out to 6 units
teleport 155 38 -194
run 2
camera
run 20
camera
# P0: the pad's first touch connects it; half the stick past the dead zone walks at half speed
teleport 0 8 0
run 20
pad axis 1 -0.6
run 1
frametime 0
run 1
state
# P1: full stick forward
frametime 50
pad axis 1 -1
run 10
frametime 0
run 1
state
# P2: A on the ground jumps
frametime 50
pad axis 1 0
run 20
pad button 0 press
run 1
frametime 0
run 1
state
# P3: held through the landing, A does not jump again
frametime 50
run 60
frametime 0
run 1
state
# P4: released and pressed again, it does
pad button 0 release
frametime 50
run 1
pad button 0 press
run 1
frametime 0
run 1
state
# P5: the right stick turns the camera at 2.5 rad/s (10 passes of 100 ms see it, the last one
# before its release reaches the game)
frametime 100
pad button 0 release
pad axis 2 1
run 10
pad axis 2 0
run 1
state
# P6: Back restarts
pad button 6 press
run 2
pad button 6 release
run 1
state
glerrors
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.cameras.size(), 3u) << run.output;
    ASSERT_EQ(run.states.size(), 7u) << run.output;
    SCOPED_TRACE(run.summary());

    const glm::vec3 castle(155.0f, 32.5f, -174.0f);
    for (const State& camera : run.cameras) {
        const glm::vec3 pos = camera.vec("pos");
        EXPECT_FALSE(insideBox(pos, castle, kCastleTowerHalfExtents)) << "in the tower at " << camera.at("pos");
        EXPECT_FALSE(insideBox(pos, castle, kCastlePlatformHalfExtents)) << "in the platform at " << camera.at("pos");
    }
    const auto distance = [](const State& camera) { return glm::length(camera.vec("pos") - camera.vec("target")); };
    EXPECT_LT(distance(run.cameras[0]), 4.0f) << "pulled in front of the tower";
    EXPECT_GT(run.cameras[0].vec("pos").z, run.cameras[0].vec("target").z) << "still behind the rabbit";
    EXPECT_GT(distance(run.cameras[1]), distance(run.cameras[0]) + 0.3f) << "easing out";
    EXPECT_LT(distance(run.cameras[1]), 5.8f) << "not at once";
    EXPECT_NEAR(distance(run.cameras[2]), 6.0f, 0.02f);

    const auto& s = run.states;
    EXPECT_EQ(run.count("gamepad connected: kesto-script pad"), 1);
    EXPECT_VEC_NEAR(s[0].vec("vel") * glm::vec3(1, 0, 1), glm::vec3(0.0f, 0.0f, -3.75f), 0.01f);
    EXPECT_VEC_NEAR(s[1].vec("vel") * glm::vec3(1, 0, 1), glm::vec3(0.0f, 0.0f, -7.5f), 0.01f);
    EXPECT_NEAR(s[2].vec("vel").y, 12.0f, 1e-3f);
    EXPECT_NEAR(s[3].vec("vel").y, 0.0f, 0.5f) << "landed, and no new jump while A stays down";
    EXPECT_NEAR(s[4].vec("vel").y, 12.0f, 1e-3f);
    EXPECT_NEAR(s[5].number("yaw"), 2.5, 0.01);
    EXPECT_VEC_NEAR(s[6].vec("pos"), glm::vec3(0.0f, 13.0f, 0.0f), 0.5f);
    EXPECT_EQ(run.count("glerrors 0"), 1);
}

// Pause next to a throwing snowman: nothing moves, nothing is lost, no clock runs, for 600 passes;
// the debug keys still act. Resumed, the world goes on from where it stood without catching up
// on the paused time. Focus out pauses, focus in does not resume, F5 restarts and unpauses.
TEST(KestoScript, PauseHoldsTheWorldAndResumesWithoutABurst)
{
    const ScriptRun run = runScript("pause", R"(
frametime 50
# Q0: 35 units from the snowman at (45, 3, 45): a ball is on its way
teleport 10 6 45
run 25
state
# Q1: P pauses (delivered at the end of one pass, acted on in the next)
press P
run 1
release P
run 1
state
snowballs
# Q2: 120 passes (6 s of frames, six of the snowman's throws) later
run 120
state
snowballs
# Q3: F2 still acts; W moves the pause menu's focus, not the rabbit; J (jump, not a menu key) does nothing
press F2
run 1
release F2
press W
press J
run 3
release W
release J
run 1
state
# Q4: P again: the pass that resumes measured paused time and gives the world none
press P
run 1
release P
run 1
state
snowballs
# Q5: one pass of 50 ms later
run 1
state
snowballs
# Q6: paused while falling from high above the start, held 100 passes
teleport 0 60 0
run 6
press P
run 1
release P
run 1
state
run 100
state
# Q7: resumed and two passes on: still high up, about as fast as before
press P
run 1
release P
run 3
state
# Q8: focus out pauses; Q9: focus in does not resume
focus out
run 2
state
focus in
run 5
state
# Q10: F5 while paused restarts and unpauses
lives 1
press F5
run 1
release F5
run 2
state
glerrors
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 12u) << run.output;
    ASSERT_EQ(run.snowballs.size(), 4u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());

    EXPECT_EQ(s[0].flag("paused"), 0);
    EXPECT_GE(s[0].flag("snowballs"), 1) << "the snowman throws";
    EXPECT_EQ(s[1].flag("paused"), 1);
    EXPECT_NE(run.snowballs[0], "snowballs 0");
    // Paused: position, velocity, lives, the balls and the goal timer exactly as they were.
    for (const char* field : {"pos", "vel", "lives", "objects", "snowballs", "bodies", "goal", "gameOver", "yaw"}) {
        EXPECT_EQ(s[2].at(field), s[1].at(field)) << field;
        EXPECT_EQ(s[3].at(field), s[1].at(field)) << field << " after F2, W and J";
        EXPECT_EQ(s[4].at(field), s[1].at(field)) << field << " in the pass that resumes";
    }
    EXPECT_EQ(run.snowballs[1], run.snowballs[0]);
    EXPECT_EQ(run.snowballs[2], run.snowballs[0]);
    EXPECT_EQ(s[2].flag("paused"), 1);
    EXPECT_EQ(s[2].at("screen"), "paused") << "the pause menu";
    EXPECT_EQ(s[3].at("item"), "title") << "W moved the focus up from Resume";
    EXPECT_EQ(run.count("frame time on"), 1) << "the debug keys act while paused";
    EXPECT_EQ(s[4].flag("paused"), 0);

    // One pass of 50 ms: the goal timer and the balls move on by one frame, no more.
    EXPECT_NEAR(s[5].number("goal"), s[4].number("goal") + 50.0, 0.01);
    EXPECT_NE(run.snowballs[3], run.snowballs[2]) << "the balls fly on";
    EXPECT_EQ(s[5].number("lives"), s[4].number("lives"));

    // Falling: held in the air, then on at the speed it had.
    EXPECT_EQ(s[6].flag("paused"), 1);
    EXPECT_LT(s[6].vec("vel").y, -1.0f) << "falling when paused";
    EXPECT_EQ(s[7].at("pos"), s[6].at("pos"));
    EXPECT_EQ(s[7].at("vel"), s[6].at("vel"));
    EXPECT_EQ(s[8].flag("paused"), 0);
    // Two passes of 50 ms fall well under 2 units; 5 s of caught-up steps would have landed.
    EXPECT_GT(s[8].vec("pos").y, s[7].vec("pos").y - 2.5f);
    EXPECT_LT(s[8].vec("pos").y, s[7].vec("pos").y);
    EXPECT_GT(s[8].vec("vel").y, s[7].vec("vel").y - 4.0f);

    EXPECT_EQ(s[9].flag("paused"), 1) << "focus out pauses";
    EXPECT_EQ(s[10].flag("paused"), 1) << "focus in does not resume";
    EXPECT_EQ(s[10].at("pos"), s[9].at("pos"));
    EXPECT_EQ(s[11].flag("paused"), 0) << "F5 unpauses";
    EXPECT_EQ(s[11].number("lives"), 3.0) << "F5 restarts";
    EXPECT_EQ(run.count("glerrors 0"), 1);
}

// Keys and camera feel from the settings: rebound keys walk and jump and the old ones no longer
// do; an unknown name and a doubled key each say so; the arrow bound to another action leaves
// walking; sensitivity 2 turns twice as far for the same drag, invert_y tilts the other way.
TEST(KestoScript, SettingsRebindKeysAndTuneTheOrbit)
{
    const ScriptRun run = runScript("rebind", R"(
frametime 50
# R0: resting on the start block
run 20
state
camera
# R1: W is nobody's key now
press W
run 10
release W
run 1
state
# R2: I walks forward
press I
run 10
release I
run 1
state
# R3: SPACE no longer jumps, J does
run 20
press SPACE
run 1
release SPACE
run 1
state
press J
run 1
release J
run 1
state
# R5: DOWN mutes instead of walking back; UP still walks
run 30
press DOWN
run 1
release DOWN
run 1
press UP
run 10
release UP
run 1
state
# R6: a drag of 100 px right and 40 px down with the left button
button left press
run 1
cursor 100 40
run 1
button left release
run 1
state
camera
)",
                                  "[controls]\nmouse_sensitivity = 2\ninvert_y = true\n"
                                  "[keys]\nforward = I\njump = J\nback = NOPE\nleft = I\nmute = DOWN\n");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 7u) << run.output;
    ASSERT_EQ(run.cameras.size(), 2u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());

    EXPECT_EQ(run.count("WARNING: settings [keys] back = NOPE is not a key name, using S"), 1);
    EXPECT_EQ(run.count("WARNING: settings [keys] left = I is already the key of forward, using A"), 1);

    const auto flat = [](glm::vec3 v) { return glm::vec3(v.x, 0.0f, v.z); };
    EXPECT_LT(glm::length(flat(s[1].vec("pos") - s[0].vec("pos"))), 0.05f) << "W no longer walks";
    EXPECT_LT(s[2].vec("pos").z, s[1].vec("pos").z - 3.0f) << "I walks forward (-z at yaw 0)";
    EXPECT_LT(s[3].vec("vel").y, 1.0f) << "SPACE no longer jumps";
    EXPECT_GT(s[4].vec("vel").y, 5.0f) << "J jumps";
    EXPECT_EQ(run.count("mute on"), 1) << "DOWN mutes";
    EXPECT_LT(s[5].vec("pos").z, s[4].vec("pos").z - 1.0f) << "UP still walks forward";

    // Sensitivity 2: 100 px turn 2 x 100 x 0.005 rad.
    EXPECT_NEAR(s[6].number("yaw") - s[5].number("yaw"), 2.0 * 100.0 * kMouseSensitivity, 0.002);
    // Inverted: dragging down tilts the camera down (it sinks relative to its target).
    const auto sinPitch = [](const State& camera) {
        const glm::vec3 d = camera.vec("pos") - camera.vec("target");
        return d.y / glm::length(d);
    };
    EXPECT_LT(sinPitch(run.cameras[1]), sinPitch(run.cameras[0]) - 0.1f);
}

} // namespace

// The frozen lake from its start to the win with the keys alone: three walks, eight jumps over
// the water, the hat picked up on the way. Frame times of 50 ms, as the game runs here.
TEST(KestoScript, TheLakeIsWonWithKeysAlone)
{
    const ScriptRun run = runScript("lake", R"(
level lake
frametime 50
# L0: the rabbit comes to rest on the south shore (top at 3)
run 40
state
# L1: north (W) over two floes; jumps come every few seconds, always from the ground
press W
run 70
press SPACE
run 1
release SPACE
run 57
press SPACE
run 1
release SPACE
run 42
state
# L2: west (A) over the third floe to the hat island
press A
release W
run 15
press SPACE
run 1
release SPACE
run 54
press SPACE
run 1
release SPACE
run 62
state
# L3: north again: the hat lies in the way; then floe by floe to the castle and Santa
press W
release A
run 30
press SPACE
run 1
release SPACE
run 57
press SPACE
run 1
release SPACE
run 57
press SPACE
run 1
release SPACE
run 53
press SPACE
run 1
release SPACE
run 59
state
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 4u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());
    for (const State& state : s) {
        EXPECT_EQ(state.at("level"), "lake");
        EXPECT_EQ(state.flag("gameOver"), 0) << "nobody fell into the water";
    }
    EXPECT_VEC_NEAR(s[0].vec("pos"), glm::vec3(0.0f, 1.0f, 0.0f), 0.01f);
    EXPECT_EQ(s[2].flag("hasHat"), 0) << "the hat lies on the last walk's way";
    EXPECT_EQ(s[3].flag("gameWon"), 1);
    EXPECT_EQ(s[3].flag("santaHat"), 1);
    EXPECT_GT(s[3].number("lives"), 0.0);
}

// The scale test's level (the village and nine times its trees and snowmen again, far out; made by
// tests/make-scale-level.py): every object is there, and near the start it plays exactly as the
// village does, the snowman's hits included, though a thousand more objects stand in the world
// (most of them culled whole, their shadows never cast).
TEST(KestoScript, TheScaleLevelHoldsEveryObjectAndPlaysAsTheVillageNearby)
{
    const std::string level = testing::TempDir() + "kesto-scale-level.txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 tests/make-scale-level.py '" + level + "' > /dev/null").c_str()), 0);
    const std::string walk = R"(
frametime 50
run 20
state
press D
press S
run 60
release D
release S
run 80
state
)";
    const ScriptRun village = runScript("scale-village", "level village\n" + walk);
    const ScriptRun scale = runScript("scale", "level " + level + "\n" + walk);
    ASSERT_EQ(village.status, 0) << village.output;
    ASSERT_EQ(scale.status, 0) << scale.output;
    ASSERT_EQ(village.states.size(), 2u) << village.output;
    ASSERT_EQ(scale.states.size(), 2u) << scale.output;
    SCOPED_TRACE(scale.summary());
    // 954 more trees (a body each) and 99 more snowmen (none).
    EXPECT_EQ(scale.states[0].number("objects"), village.states[0].number("objects") + 954 + 99);
    EXPECT_EQ(scale.states[0].number("bodies"), village.states[0].number("bodies") + 954);
    for (const char* field : {"pos", "lives", "snowballs", "hasHat"})
        EXPECT_EQ(scale.states[1].at(field), village.states[1].at(field)) << field;
    EXPECT_LT(scale.states[1].number("lives"), 3.0) << "the walk passes a snowman: it should hit";
}

// N after a win plays the next level of assets/levels/order.txt (N before a win does nothing);
// F9 reads the running level again and starts it over; --level's script twin picks the start.
// A rabbit standing on a moving platform for five seconds goes where the platform goes; a restart
// puts the platform back at its path's start and the carrots back in place; collecting every
// carrot shows collected=M/M, and the count is kept with the best time.
TEST(KestoScript, APlatformCarriesTheRabbitAndCarrotsCountWithTheBestTime)
{
    char pattern[] = "/tmp/kesto-ride-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string level = (std::filesystem::current_path() / "tests/game/fixtures/ride.txt").string();
    const ScriptRun run = runScript("ride", "level " + level + R"(
run 30
find raft
teleport 1.5 5 -30
run 1
state
find raft
# R1: five seconds on the raft
run 300
state
find raft
# R2: one carrot, then F5
teleport 40 6 0
run 2
state
press F5
run 1
release F5
run 1
state
find raft
# R3: a step starts the clock; both carrots, the hat, Santa
press D
run 1
release D
teleport 40 6 0
run 2
teleport 50 6 0
run 2
state
teleport 55 6 0
run 2
teleport 45 6 -2
run 2
state
)",
                                    "", "--records " + folder);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 6u) << run.output;
    SCOPED_TRACE(run.summary());
    const std::vector<std::string> rafts = run.linesStarting("find raft");
    ASSERT_EQ(rafts.size(), 4u) << run.output;
    const auto raftAt = [&](std::size_t i) {
        glm::vec3 p(0.0f);
        std::sscanf(rafts[i].c_str(), "find raft index=%*d pos=%f,%f,%f", &p.x, &p.y, &p.z);
        return p;
    };
    const auto& s = run.states;
    EXPECT_EQ(s[0].at("collected"), "0/2");
    const glm::vec3 moved = raftAt(2) - raftAt(1);
    EXPECT_NEAR(moved.x, 15.0f, 0.1f) << "3 units a second for 5 s";
    EXPECT_VEC_NEAR(s[1].vec("pos") - s[0].vec("pos"), moved, 0.05f);
    EXPECT_EQ(s[1].flag("gameOver"), 0);

    EXPECT_EQ(s[2].at("collected"), "1/2");
    EXPECT_EQ(s[3].at("collected"), "0/2") << "a restart brings the carrots back";
    EXPECT_LT(raftAt(3).x, 0.2f) << "and the raft to its start";

    EXPECT_EQ(s[4].at("collected"), "2/2");
    EXPECT_EQ(s[5].flag("gameWon"), 1);
    EXPECT_EQ(s[5].at("collected"), "2/2");
    const std::vector<std::string> finished = run.linesStarting("Finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_NE(finished[0].find("(new best; carrots 2/2; classic style)"), std::string::npos) << finished[0];
    const std::string steps = std::to_string(std::lround(s[5].number("time") * 60.0));
    EXPECT_EQ(readFile(folder + "/records"),
              "kesto records 3\nride " + steps + " ride-" + steps + ".kesto 2 -\nend 1\n");
    std::filesystem::remove_all(folder);
}

// Two checkpoints: each lights when touched and keeps the carrots and the hat the rabbit had
// there; a fall or the last heart lost after the second puts the rabbit back at the second with
// three hearts, the clock running on; after a restart (no lantern lit) a fall is Gameover again.
// Then a win slower than the level's gold: its medal and how far the next one is, in the state
// line, on standard output and in the records.
TEST(KestoScript, CheckpointsTakeTheRabbitBackAndAWinEarnsItsMedal)
{
    char pattern[] = "/tmp/kesto-lanterns-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string level = (std::filesystem::current_path() / "tests/game/fixtures/lanterns.txt").string();
    const ScriptRun run = runScript("lanterns", "level " + level + R"(
run 30
press D
run 1
release D
teleport 0 6 -30
run 2
state
teleport 0 6 -45
run 2
state
teleport 0 6 -70
run 2
state
teleport 0 6 -90
run 2
teleport 0 6 -120
run 2
state
teleport 20 5 -60
run 90
state
lives 0
run 3
state
press F5
run 1
release F5
run 3
state
press D
run 1
release D
teleport 20 5 -60
run 90
state
press F5
run 1
release F5
run 1
press D
run 1
release D
frametime 200
run 110
frametime 16.666667
teleport 0 6 -120
run 2
teleport 0 6 -137
run 2
state
)",
                                    "", "--records " + folder);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 9u) << run.output;
    SCOPED_TRACE(run.summary());
    const auto& s = run.states;
    EXPECT_EQ(s[0].at("checkpoint"), "1");
    EXPECT_EQ(s[1].at("collected"), "1/2");
    EXPECT_EQ(s[2].at("checkpoint"), "2");
    EXPECT_EQ(s[3].at("collected"), "2/2");
    EXPECT_EQ(s[3].flag("hasHat"), 1);

    // The fall: back at the second lantern as it was lit (one carrot, no hat: the hat lies again).
    for (int i : {4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].flag("gameOver"), 0);
        EXPECT_EQ(s[i].at("screen"), "playing") << "no Game over panel: the run goes on";
        EXPECT_EQ(s[i].number("lives"), 3.0);
        EXPECT_EQ(s[i].at("checkpoint"), "2");
        EXPECT_EQ(s[i].at("collected"), "1/2");
        EXPECT_EQ(s[i].flag("hasHat"), 0);
        EXPECT_EQ(s[i].flag("hat"), 1);
        EXPECT_VEC_NEAR(s[i].vec("pos"), glm::vec3(0.0f, 1.0f, -70.0f), 1.0f);
        EXPECT_GT(s[i].number("time"), s[i - 1].number("time")) << "the clock runs on";
    }
    EXPECT_EQ(s[6].at("checkpoint"), "0") << "a restart puts every lantern out";
    EXPECT_VEC_NEAR(s[6].vec("pos"), glm::vec3(0.0f, 3.0f, 0.0f), 1.0f);
    EXPECT_EQ(s[7].flag("gameOver"), 1) << "no lantern lit: a fall is lost as ever";
    EXPECT_EQ(s[7].at("screen"), "gameover");

    EXPECT_EQ(s[8].flag("gameWon"), 1);
    EXPECT_EQ(s[8].at("medal"), "silver");
    const long steps = std::lround(s[8].number("time") * 60.0);
    ASSERT_GT(steps, 1200);
    ASSERT_LE(steps, 1800);
    // As the clock shows it: whole hundredths, cut rather than rounded.
    const long hundredths = (steps - 1200) * 100 / 60;
    char faster[32];
    std::snprintf(faster, sizeof faster, "0:%02ld.%02ld", hundredths / 100, hundredths % 100);
    EXPECT_EQ(run.linesStarting("Medal"),
              std::vector<std::string>{std::string("Medal: silver; gold at 0:20.00, ") + faster + " faster"});
    EXPECT_EQ(readFile(folder + "/records"), "kesto records 3\nlanterns " + std::to_string(steps) + " lanterns-" +
                                                 std::to_string(steps) + ".kesto 0 silver\nend 1\n");
    std::filesystem::remove_all(folder);
}

TEST(KestoScript, NextLevelAfterAWinAndReloadWithF9)
{
    const ScriptRun run = runScript("levels", R"(
level village
frametime 50
run 20
# V0: N before a win changes nothing; the camera turned a little, the arrow points to the hat
button left press
cursor 150 0
run 2
button left release
press N
run 2
release N
run 1
state
find Santahat
find Santa
# W1: the hat carried: to Santa now
teleport -220 24.5 0
run 3
state
# V1: Santa: won
frametime 0
teleport 155 38 -160
run 1
frametime 50
state
# V2: the after-run panel's Next level (focused first): the lake, from its start, not won,
# three hearts
run 1
state
press RETURN
run 2
release RETURN
run 60
state
# V3: lose two hearts and walk off, then F9: back at the lake's start with three hearts
lives 1
press D
run 20
release D
press F9
run 2
release F9
run 60
state
# V4: won on the lake too, then N goes on to the third level, the carrot garden
teleport -50 7 -70
run 2
frametime 0
teleport -50 8.5 -151
run 1
frametime 50
press N
run 2
release N
run 60
state
layout
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 7u) << run.output;
    std::vector<State> s = run.states;
    SCOPED_TRACE(run.summary());

    // Show the way: the arrow's bearing (degrees clockwise from -z) is the goal's from the rabbit.
    const auto placeOf = [&](const char* what) {
        const std::vector<std::string> lines = run.linesStarting(std::string("find ") + what + " ");
        glm::vec3 p(0.0f);
        if (!lines.empty())
            std::sscanf(lines.front().c_str(), "%*s %*s index=%*d pos=%f,%f,%f", &p.x, &p.y, &p.z);
        return p;
    };
    const auto bearingTo = [](glm::vec3 from, glm::vec3 to) {
        const double b = std::atan2(to.x - from.x, -(to.z - from.z)) * 180.0 / M_PI;
        return b < 0.0 ? b + 360.0 : b;
    };
    const auto angleBetween = [](double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); };
    EXPECT_GT(std::fabs(s[0].number("yaw")), 0.3) << "the camera turned, so the arrow turns on screen";
    EXPECT_LT(angleBetween(s[0].number("way"), bearingTo(s[0].vec("pos"), placeOf("Santahat"))), 10.0)
        << "to the hat";
    EXPECT_EQ(s[1].flag("hasHat"), 1);
    EXPECT_LT(angleBetween(s[1].number("way"), bearingTo(s[1].vec("pos"), placeOf("Santa"))), 10.0)
        << "to Santa";
    EXPECT_EQ(s[2].at("way"), "-") << "won: nowhere to go";
    s.erase(s.begin() + 1);

    EXPECT_EQ(s[0].at("level"), "village");
    EXPECT_EQ(s[0].flag("gameWon"), 0);
    EXPECT_EQ(s[1].flag("gameWon"), 1);
    EXPECT_EQ(s[2].at("screen"), "won") << "the after-run panel, from the pass after the win";
    EXPECT_EQ(s[2].at("item"), "next");
    s.erase(s.begin() + 2);

    EXPECT_EQ(s[2].at("level"), "lake");
    EXPECT_EQ(s[2].flag("gameWon"), 0);
    EXPECT_EQ(s[2].flag("hat"), 1);
    EXPECT_EQ(s[2].number("lives"), 3.0);
    EXPECT_VEC_NEAR(s[2].vec("pos"), glm::vec3(0.0f, 1.0f, 0.0f), 0.01f);
    EXPECT_EQ(run.count("level lake started"), 1);

    EXPECT_EQ(s[3].at("level"), "lake");
    EXPECT_EQ(s[3].number("lives"), 3.0);
    EXPECT_VEC_NEAR(s[3].vec("pos"), glm::vec3(0.0f, 1.0f, 0.0f), 0.01f);
    EXPECT_EQ(s[3].at("objects"), s[2].at("objects"));
    EXPECT_EQ(run.count("level lake reloaded"), 1);

    EXPECT_EQ(s[4].at("level"), "garden");
    EXPECT_EQ(s[4].flag("gameWon"), 0);
    EXPECT_EQ(s[4].at("bodies"), "21") << "the lake's bodies are gone with it";
    EXPECT_EQ(s[4].at("collected"), "0/8");
    const std::vector<std::string> drawn = run.linesStarting("text ");
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                            [](const std::string& line) { return line.ends_with(" carrots 0/8"); }))
        << "the HUD counts the garden's carrots";
    EXPECT_EQ(run.count("level garden started"), 1);
}

// A tap of a key: delivered at the end of a pass, acted on in the next.
static std::string tap(const std::string& key)
{
    return "press " + key + "\nrun 1\nrelease " + key + "\nrun 1\n";
}

// The level the editor's story builds, as it saves it.
constexpr int kEditorRabbitY = 5;
const std::string kEditorLevelText = "title My level\n"
                                     "sun 0 -1 -1 0.8 0.8 0.8\n"
                                     "lamp 0 0 0 1 1 1 1 0.4 0.1\n"
                                     "snow 0 100 0 -0.02 0.004 -0.02 0.04 0.002 0.04 0 -0.000003 0 1 1 1 15000 3500 "
                                     "0.4 80 15 15 15\n"
                                     "rabbit 0 5 0\n"
                                     "hat 0 6 -10\n"
                                     "santa 0 2 -20\n"
                                     "block block1 0 1 0 10 2 10\n"
                                     "block block2 0 1 -10 10 2 10\n"
                                     "block block3 0 1 -20 10 2 10\n"
                                     "platform platform1 8 1 8 3 back 15 5 0 35 5 0\n"
                                     "carrot 0 4 -5\n";
// Straight ahead to Santa, over the carrot and into the hat.
const std::string kEditorWalk = "press W\nrun 50\npress SPACE\nrun 1\nrelease SPACE\nrun 190\nrelease W\nrun 2\n";

// The levels folder holds the player's own levels, one with its maker's run beside it, one without,
// and two the reader refuses (a FIFO, and from the unusual levels a hat walled in a block): the
// level select lists them all after the shipped sets, the broken ones with what is wrong and not
// to be started, and plays a good one by its path.
TEST(KestoScript, YourLevelsAreListedWithTheirProofAndTheBrokenOnesCannotStart)
{
    const std::string name = "own-levels";
    const std::string where = inOwnWorkDir(name, "[window]\nwidth = 240\nheight = 240\ntitle = Kesto\n"
                                                 "fullscreen = false\nrefresh = 60\nbrightness = 1.0\n");
    const std::string levels = testing::TempDir() + "kesto-" + name + "/data/kesto/levels";
    std::filesystem::create_directories(levels);
    std::filesystem::copy_file("assets/levels/village.txt", levels + "/mine.txt");
    std::filesystem::copy_file("assets/levels/village.author.kesto", levels + "/mine.author.kesto");
    std::filesystem::copy_file("assets/levels/lake.txt", levels + "/fresh.txt");
    std::ofstream(levels + "/walled.txt") << readFile("assets/levels/lake.txt") << "block wall 0 0 0 10000 10000 10000\n";
    ASSERT_EQ(mkfifo((levels + "/pipe.txt").c_str(), 0600), 0);

    const ScriptRun run = runScript(name,
                                    "title\nrun 2\n" + tap("DOWN") + tap("RETURN") + tap("RIGHT") + tap("RIGHT") +
                                        "state\n" + tap("DOWN") + "state\n" + tap("DOWN") + "state\n" + tap("RETURN") +
                                        "state\n" + tap("DOWN") + tap("RIGHT") + "state\n" + tap("LEFT") + tap("DOWN") +
                                        tap("RETURN") + "state\n" + tap("RETURN") + "run 3\nstate\n",
                                    "", "", "", false);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 7u) << run.output;
    EXPECT_EQ(run.states[0].at("item"), levels + "/fresh.txt");
    EXPECT_EQ(run.states[0].at("value"), "not_proven");
    EXPECT_EQ(run.states[1].at("item"), levels + "/mine.txt");
    EXPECT_EQ(run.states[1].at("value"), "not_yet_won;_author_" + std::string("2:00.73")) << "proven by its run";
    EXPECT_EQ(run.states[2].at("item"), levels + "/pipe.txt");
    EXPECT_EQ(run.states[2].at("value"), "cannot_be_played");
    EXPECT_EQ(run.states[3].at("screen"), "levels") << "a broken level is not started";
    EXPECT_EQ(run.states[3].at("item"), levels + "/pipe.txt");
    EXPECT_EQ(run.states[4].at("item"), "village") << "the shipped sets as they were";
    EXPECT_EQ(run.states[4].at("value"), "not_yet_won");
    EXPECT_EQ(run.states[5].at("screen"), "level");
    EXPECT_EQ(run.states[5].at("value"), "not_yet_won;_author_2:00.73");
    EXPECT_EQ(run.states[6].at("screen"), "playing");
    EXPECT_EQ(run.states[6].at("level"), "mine");
    EXPECT_EQ(run.count("level mine started"), 1) << run.summary();
    std::filesystem::remove_all(testing::TempDir() + "kesto-" + name);
}

// The editor from the level select's New level: a level built from nothing with the keys (the
// rabbit, the hat, Santa, three blocks, a platform with two points, a carrot), a second rabbit
// refused in the reader's words, undo and redo, a play-test won and left back to the editor where
// it was, and the level saved: the file is the level built, and `--level PATH` plays it.
TEST(KestoScript, TheEditorBuildsALevelFromNothingPlayTestsItAndSavesIt)
{
    const std::string grid10 = tap("G") + tap("G") + tap("G"); // 1 -> 2 -> 5 -> 10
    const std::string grid1 = tap("G") + tap("G");             // 10 -> 0.5 -> 1
    std::string script = "title\nrun 2\n" + tap("DOWN") + tap("RETURN") + tap("RIGHT") + tap("RIGHT") + "state\n" +
                         tap("RETURN") + "run 2\nstate\n";
    const auto times = [](const std::string& keys, int n) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += keys;
        return all;
    };
    // The palette starts on the rabbit; 2 steps to the next kind.
    script += tap("ENTER") + times(tap("PAGE_UP"), kEditorRabbitY) + "state\n";           // rabbit 0 Y 0
    script += tap("ENTER") + "state\n";                                                    // a second: refused
    script += tap("2") + tap("ENTER") + times(tap("PAGE_UP"), 6) + grid10 + tap("UP") + grid1; // hat 0 6 -10
    script += tap("2") + tap("ENTER") + times(tap("PAGE_UP"), 2) + grid10 + tap("UP") + tap("UP") + grid1; // santa
    script += tap("2") + tap("ENTER") + tap("PAGE_UP") + tap("C") + tap("LEFT") + grid10 + tap("UP") + grid1 + tap("C") +
              tap("LEFT") + grid10 + tap("UP") + grid1 + "state\n"; // three blocks along -z
    script += tap("2") + tap("2") + tap("ENTER") + tap("G") + tap("G") + times(tap("RIGHT"), 3) + tap("PAGE_UP") +
              tap("G") + tap("G") + tap("G") + "state\n"; // a platform east of the way
    script += tap("2") + tap("ENTER") + times(tap("PAGE_UP"), 4) + times(tap("UP"), 5) + "state\n"; // carrot 0 4 -5
    // The carrot took ten changes (placed, four raises, five moves): ten undos take it away.
    script += tap("R") + "state\n" + times(tap("Z"), 10) + "state\n" + times(tap("Y"), 10) + "camera\n";
    script += tap("F5") + "run 3\nstate\n" + kEditorWalk + "state\n" + tap("ESCAPE") + "run 2\nstate\ncamera\n" +
              tap("F2") + "run 2\nstate\n";

    const ScriptRun run = runScript("editor", script);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 13u) << run.output;
    EXPECT_EQ(run.states[0].at("item"), "new") << "Your levels has New level, with no level of the player's yet";
    EXPECT_EQ(run.states[1].at("screen"), "editor");
    EXPECT_EQ(run.states[1].at("pieces"), "0");
    EXPECT_EQ(run.states[2].at("selected"), "rabbit");
    EXPECT_EQ(run.states[3].at("pieces"), "1");
    const std::string levels = testing::TempDir() + "kesto-editor/data/kesto/levels";
    EXPECT_EQ(run.count("editor: ERROR: " + levels + "/level.txt:6: a second rabbit (the first is on line 5)"), 1)
        << run.summary();
    EXPECT_EQ(run.states[4].at("selected"), "block:block3");
    EXPECT_EQ(run.states[4].at("pieces"), "6");
    EXPECT_EQ(run.states[5].at("selected"), "platform:platform1");
    EXPECT_EQ(run.states[6].at("pieces"), "8");
    EXPECT_EQ(run.states[7].at("selected"), "carrot") << "a carrot does not turn; R changes nothing";
    EXPECT_EQ(run.states[8].at("pieces"), "7");
    EXPECT_EQ(run.states[8].at("selected"), "-") << "the undone carrot was selected";
    EXPECT_EQ(run.states[9].at("screen"), "play-test");
    EXPECT_EQ(run.states[9].at("ghost"), "-");
    const State& won = run.states[10];
    EXPECT_EQ(won.flag("gameWon"), 1) << run.summary();
    EXPECT_EQ(won.at("time"), "0.000") << "no clock runs in a play-test";
    EXPECT_EQ(run.linesStarting("Finished").size(), 0u) << "and no finish is kept";
    EXPECT_EQ(run.states[11].at("screen"), "editor");
    EXPECT_EQ(run.states[11].at("selected"), "-") << "back where it was";
    EXPECT_EQ(run.states[11].at("pieces"), "8") << "the redos put the carrot back";
    ASSERT_EQ(run.cameras.size(), 2u);
    EXPECT_EQ(run.cameras[1].fields, run.cameras[0].fields) << "the camera too";
    EXPECT_EQ(readFile(levels + "/level.txt"), kEditorLevelText);

    const ScriptRun played = runScript("editor-played", "level " + levels + "/level.txt\nrun 3\n" + kEditorWalk + "state\n");
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.states.back().flag("gameWon"), 1) << played.summary();
    std::filesystem::remove_all(testing::TempDir() + "kesto-editor");
}

TEST(KestoScript, ABrokenStartLevelEndsTheStartWithItsLine)
{
    const std::string path = testing::TempDir() + "kesto-broken-level.txt";
    std::ofstream(path) << "rabbit 0 18 0\n# a typo\ntre 1 2 3\n";
    const ScriptRun run = runScript("broken-level", "level " + path + "\nrun 1\nstate\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("ERROR: " + path + ":3: unknown object \"tre\"\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("PhysX opened"), std::string::npos) << "refused before the game started";

    // After the first run a level line switches as N does; a broken one keeps the running level.
    const ScriptRun late = runScript("late-level", "run 1\nlevel " + path + "\nlevel lake\nrun 1\nstate\n");
    EXPECT_EQ(late.status, 0) << late.output;
    EXPECT_NE(late.output.find("ERROR: " + path + ":3: unknown object \"tre\"\n"), std::string::npos) << late.output;
    EXPECT_NE(late.output.find("level lake started\n"), std::string::npos) << late.output;
    EXPECT_NE(late.output.find(" level=lake"), std::string::npos) << late.output;
}

namespace {

// One route to the win: a second of W, the hat, Santa. At 60 frames a second two "state" lines on
// the way (after 15 and 27 steps of the run, with a frame of no time so that the position shown is
// that after those steps); then the win after 30 steps.
const char* const kRouteAt60 = R"(
run 60
press W
run 16
frametime 0
run 1
state
frametime 16.666667
run 12
frametime 0
run 1
state
frametime 16.666667
release W
teleport -220 24.5 0
run 3
teleport 155 44 -160
run 2
state
)";

// The same route at 20 frames a second: three steps a frame, so the same steps of the run.
const char* const kRouteAt20 = R"(
frametime 50
run 20
press W
run 6
frametime 0
run 1
state
frametime 50
run 4
frametime 0
run 1
state
frametime 50
release W
teleport -220 24.5 0
run 1
teleport 155 44 -160
run 2
state
)";

// The time of assets/levels/village.author.kesto, shown beside every finish on the village.
const std::string kVillageAuthorTime = "2:00.73";

// The same start, then a slower finish.
const char* const kSlowerRoute = R"(
run 60
press W
run 16
frametime 0
run 1
state
frametime 16.666667
release W
run 42
teleport -220 24.5 0
run 3
teleport 155 44 -160
run 2
state
)";

} // namespace

// The run clock counts steps, so the same route takes the same time at 20 and at 60 frames a
// second; the best time is kept with its run, which replays to the same finish, and whose ghost
// runs where that run ran at the same step; a damaged run shows no ghost and costs one line.
TEST(KestoScript, TimeTrialKeepsTheBestRunAndItsGhost)
{
    char pattern[] = "/tmp/kesto-trial-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string records = "--records " + folder;

    // The first run begins on the title screen, as a player's does: Play starts the same race.
    const std::string fromTitle = "title\nrun 2\npress RETURN\nrun 1\nrelease RETURN\n";
    const ScriptRun first = runScript("trial60", fromTitle + kRouteAt60, "", records);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(first.states.size(), 3u) << first.output;
    SCOPED_TRACE(first.summary());
    EXPECT_EQ(first.states[0].at("time"), "0.250");
    EXPECT_EQ(first.states[1].at("time"), "0.450");
    EXPECT_EQ(first.states[2].at("time"), "0.500");
    EXPECT_EQ(first.states[2].flag("gameWon"), 1);
    EXPECT_EQ(first.states[1].at("medal"), "-") << "no medal before the finish";
    EXPECT_EQ(first.states[2].at("medal"), "author") << "faster than the author's run";
    EXPECT_EQ(first.linesStarting("Medal"), std::vector<std::string>{"Medal: author"});
    EXPECT_NE(first.states[0].at("ghost"), "-") << "no best run yet: the author's run is the ghost";
    EXPECT_EQ(first.linesStarting("Finished"),
              std::vector<std::string>{"Finished in 0:00.50 (new best; author " + kVillageAuthorTime +
                                       "; classic style)"});
    EXPECT_EQ(readFile(folder + "/records"), "kesto records 3\nvillage 30 village-30.kesto 0 author\nend 1\n");
    const std::string bestRun = folder + "/village-30.kesto";
    const std::string kept = readFile(bestRun);
    EXPECT_EQ(kept.rfind("# kesto recording", 0), 0u);
    EXPECT_NE(kept.find("# ghost 1 level village"), std::string::npos);
    EXPECT_NE(kept.find("\ntitle\n"), std::string::npos) << "the proof replays from the title too";
    std::printf("kept best run: %zu bytes\n", kept.size());

    // In Finnish: the finish line on the screen is, standard output stays English.
    const ScriptRun again = runScript("trial20", kRouteAt20, "[game]\nlanguage = fi\n", records);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.linesStarting("Language"), std::vector<std::string>{}) << "the Finnish catalogue is found";
    ASSERT_EQ(again.states.size(), 3u) << again.output;
    EXPECT_EQ(again.states[2].at("time"), "0.500") << again.summary();
    EXPECT_EQ(again.linesStarting("Finished"),
              std::vector<std::string>{"Finished in 0:00.50 (best 0:00.50; author " + kVillageAuthorTime +
                                       "; classic style)"});
    for (int i : {0, 1}) {
        EXPECT_EQ(again.states[i].at("time"), first.states[i].at("time"));
        EXPECT_VEC_NEAR(again.states[i].vec("ghost"), first.states[i].vec("pos"), 2e-3f);
    }
    EXPECT_EQ(readFile(bestRun), kept) << "a run no better keeps the old one";

    // The proof: the kept run, replayed by itself, wins in the same time.
    const ScriptRun replay = runScript("trial-replay", "", "", "", bestRun);
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(replay.linesStarting("Finished"),
              std::vector<std::string>{"Finished in 0:00.50 (new best; author " + kVillageAuthorTime +
                                       "; classic style)"})
        << replay.summary();
    ASSERT_FALSE(replay.states.empty());
    EXPECT_EQ(replay.states.back().at("time"), "0.500");
    EXPECT_EQ(replay.states.back().flag("gameWon"), 1);

    // A damaged run: no ghost, one line, the race goes on; a slower time keeps the record.
    std::ofstream(bestRun, std::ios::binary) << kept.substr(0, kept.size() - 200);
    const ScriptRun slower = runScript("trial-slower", kSlowerRoute, "", records);
    ASSERT_EQ(slower.status, 0) << slower.output;
    ASSERT_EQ(slower.states.size(), 2u) << slower.output;
    EXPECT_EQ(slower.linesStarting("Ghost").size(), 1u) << slower.summary();
    EXPECT_EQ(slower.states[0].at("ghost"), "-");
    EXPECT_EQ(slower.states[1].flag("gameWon"), 1);
    EXPECT_EQ(slower.linesStarting("Finished"),
              std::vector<std::string>{"Finished in 0:01.00 (best 0:00.50; author " + kVillageAuthorTime +
                                       "; classic style)"});
    EXPECT_EQ(readFile(folder + "/records"), "kesto records 3\nvillage 30 village-30.kesto 0 author\nend 1\n");

    // The records as the game wrote them before medals: the time earns its medal on the title's
    // count and in the level select, the run is still the ghost.
    std::ofstream(folder + "/records") << "kesto records 2\nvillage 30 village-30.kesto 0\nend 1\n";
    std::ofstream(bestRun, std::ios::binary) << kept;
    // Then the village's screen, and its best run watched to its finish; Escape leaves it.
    const ScriptRun menus = runScript("trial-levels", R"(title
run 2
state
press DOWN
run 1
release DOWN
run 1
state
press RETURN
run 1
release RETURN
run 1
state
press RETURN
run 1
release RETURN
run 1
state
press DOWN
run 1
release DOWN
press RETURN
run 1
release RETURN
run 75
state
run 40
state
press ESCAPE
run 1
release ESCAPE
run 1
state
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
run 1
press RETURN
run 1
release RETURN
run 1
press DOWN
run 1
release DOWN
press RETURN
run 1
release RETURN
frametime 100
run 260
state
)",
                                      "", records);
    ASSERT_EQ(menus.status, 0) << menus.output;
    ASSERT_EQ(menus.states.size(), 8u) << menus.output;
    EXPECT_NE(menus.states[0].at("ghost"), "-") << menus.summary();
    EXPECT_EQ(menus.states[1].at("item"), "levels");
    EXPECT_EQ(menus.states[1].at("value"), "4_of_64_medals") << "the village's author medal stands for four";
    EXPECT_EQ(menus.states[2].at("screen"), "levels");
    EXPECT_EQ(menus.states[2].at("item"), "village");
    EXPECT_EQ(menus.states[2].at("value"), "author:_0:00.50");
    EXPECT_EQ(menus.states[3].at("screen"), "level");
    EXPECT_EQ(menus.states[3].at("item"), "play");
    const State& watching = menus.states[4];
    EXPECT_EQ(watching.at("screen"), "replay");
    EXPECT_EQ(watching.flag("gameWon"), 0);
    // The run's clock started a second into the level (its first step after "run 60"): the
    // replay's starts there too, and runs from then on.
    EXPECT_GT(watching.number("time"), 0.0);
    EXPECT_LT(watching.number("time"), 0.5);
    // The finish opens the after-run panel, as a run played does, with the run's own time.
    const State& watched = menus.states[5];
    EXPECT_EQ(watched.at("screen"), "won");
    EXPECT_EQ(watched.flag("gameWon"), 1);
    EXPECT_EQ(watched.at("time"), first.states[2].at("time")) << "the same finish as the run's own";
    EXPECT_EQ(watched.at("medal"), "author");
    EXPECT_EQ(menus.states[6].at("screen"), "levels") << "Escape leaves the replay's panel for the level select";

    // The alley's author run, walked and jumped with keys alone: its replay ends where and when
    // the run did, over the last place of its track (the run won in mid-jump; the rabbit, standing
    // still from there, has come down since).
    const State& alley = menus.states[7];
    EXPECT_EQ(alley.at("level"), "alley");
    EXPECT_EQ(alley.at("screen"), "won");
    EXPECT_EQ(alley.flag("gameWon"), 1);
    EXPECT_EQ(alley.at("time"), "23.200");
    const std::string track = readFile("assets/levels/alley.author.kesto");
    const std::size_t last = track.rfind("\n# g ");
    ASSERT_NE(last, std::string::npos);
    glm::vec3 feet(0.0f);
    std::sscanf(track.c_str() + last, "\n# g %f %f %f", &feet.x, &feet.y, &feet.z);
    const glm::vec3 end = alley.vec("pos");
    EXPECT_NEAR(end.x, feet.x, 0.2f);
    EXPECT_NEAR(end.z, feet.z, 0.2f);
    EXPECT_LE(end.y, feet.y);
    EXPECT_EQ(menus.linesStarting("Finished"),
              (std::vector<std::string>{"Finished in 0:00.50 (replay; author " + kVillageAuthorTime + "; classic style)",
                                        "Finished in 0:23.20 (replay; author 0:23.20; classic style)"}));
    EXPECT_EQ(readFile(folder + "/records"), "kesto records 2\nvillage 30 village-30.kesto 0\nend 1\n")
        << "a watched finish keeps nothing";
    std::filesystem::remove_all(folder);
}

namespace {

// Width and height of a PNG file, from its header; 0 x 0 when it is not one.
std::pair<int, int> pngSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!file)
        return {0, 0};
    const auto big = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    return {big(16), big(20)};
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// The front door in one start: the title holds the world, Play starts it; the pause menu (by P,
// the pad's Y and a lost focus) restarts by the pad; the options change the volume and a key and
// write them into the player's own settings file, comment and all; the mouse goes back through the
// title and the level select to the lake; the window is resized and made full-screen and back.
// A second start plays the lake at the volume chosen.
TEST(KestoScript, MenusByKeysPadAndMouseAndTheWindowResized)
{
    const std::string name = "menus";
    const std::string dir = testing::TempDir() + "kesto-" + name;
    inOwnWorkDir(name, "");
    std::string shipped = fileText("assets/settings.ini");
    for (const char* size : {"width = 800", "height = 800"})
        shipped.replace(shipped.find(size), std::strlen(size), std::string(size).substr(0, std::strlen(size) - 3) + "240");
    shipped.replace(shipped.find("[audio]\n"), 8, "[audio]\n; the player's own note: quieter at night\n");
    std::filesystem::create_directories(dir + "/config/kesto");
    std::ofstream(dir + "/config/kesto/settings.ini") << shipped;

    // Cursor places in the 240 x 240 window: the title's second entry, the level select's second
    // (of the first set's eight levels and Back, with the line under them naming the other set).
    const ScriptRun run = runScript(name, R"(
title
frametime 50
run 1
state
run 119
state
snowballs
press RETURN
run 1
release RETURN
run 1
state
run 40
press W
run 10
release W
run 1
state
press P
run 1
release P
run 1
state
pad button 13 press
run 1
pad button 13 release
run 1
state
lives 1
pad button 0 press
run 1
pad button 0 release
run 2
state
run 40
focus out
run 2
state
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press RETURN
run 1
release RETURN
run 1
state
press LEFT
run 1
release LEFT
press LEFT
run 1
release LEFT
run 1
state
press UP
run 1
release UP
press UP
run 1
release UP
press SPACE
run 1
release SPACE
run 1
state
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press DOWN
run 1
release DOWN
press RETURN
run 1
release RETURN
run 1
state
press W
run 1
release W
run 1
state
press RETURN
run 1
release RETURN
run 1
press J
run 1
release J
run 1
state
press ESCAPE
run 1
release ESCAPE
press ESCAPE
run 1
release ESCAPE
press ESCAPE
run 1
release ESCAPE
run 1
state
run 30
press J
run 1
release J
run 1
state
pad button 7 press
run 1
pad button 7 release
run 1
state
press UP
run 1
release UP
press RETURN
run 1
release RETURN
run 1
state
cursor 120 114
run 2
state
button left press
run 1
button left release
run 1
state
cursor 120 76
run 1
button left press
run 1
button left release
run 1
press RETURN
run 1
release RETURN
run 2
state
resize 1000 600
run 2
screenshot resized.png
press F11
run 1
release F11
run 2
screenshot fullscreen.png
press F11
run 1
release F11
run 2
screenshot windowed.png
state
glerrors
press ESCAPE
run 1
release ESCAPE
press UP
run 1
release UP
press RETURN
run 1
release RETURN
press UP
run 1
release UP
run 1
state
press RETURN
run 1
release RETURN
run 10
state
)",
                                    "", "", "", false);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 24u) << run.output;
    const auto& s = run.states;
    SCOPED_TRACE(run.summary());

    // The title holds the world: nothing moves and no snowball flies.
    EXPECT_EQ(s[0].at("screen"), "title");
    EXPECT_EQ(s[0].at("item"), "play");
    EXPECT_EQ(s[1].at("screen"), "title");
    EXPECT_EQ(s[1].at("pos"), s[0].at("pos")) << "the rabbit stays where it is";
    EXPECT_EQ(s[1].at("snowballs"), "0");
    EXPECT_EQ(run.snowballs.front(), "snowballs 0");
    // RETURN on Play: playing, and W walks.
    EXPECT_EQ(s[2].at("screen"), "playing");
    EXPECT_EQ(s[2].flag("paused"), 0);
    EXPECT_LT(s[3].vec("pos").z, s[2].vec("pos").z - 2.0f) << "W walks forward";

    // P: the pause menu. The pad's d-pad moves to Restart and A restarts: 3 lives at the start.
    EXPECT_EQ(s[4].at("screen"), "paused");
    EXPECT_EQ(s[4].at("item"), "resume");
    EXPECT_EQ(s[5].at("item"), "restart");
    EXPECT_EQ(s[6].at("screen"), "playing");
    EXPECT_EQ(s[6].number("lives"), 3.0);
    EXPECT_NEAR(s[6].vec("pos").x, s[0].vec("pos").x, 0.5);
    EXPECT_NEAR(s[6].vec("pos").z, s[0].vec("pos").z, 0.5);

    // A lost focus pauses; the options, LEFT twice on the volume.
    EXPECT_EQ(s[7].at("screen"), "paused");
    EXPECT_EQ(s[8].at("screen"), "options");
    EXPECT_EQ(s[8].at("item"), "volume");
    EXPECT_NEAR(s[9].number("volume"), 0.6, 1e-6);
    // Up twice from the volume wraps to Keys; SPACE chooses as RETURN does.
    EXPECT_EQ(s[10].at("screen"), "keys");
    EXPECT_EQ(s[10].at("item"), "forward");
    // The jump entry waits for a key: W is forward's and changes nothing, J is taken.
    EXPECT_EQ(s[11].at("item"), "jump");
    EXPECT_EQ(s[12].at("item"), "jump");
    EXPECT_EQ(s[13].at("screen"), "keys");
    // Escape goes back one screen at a time, then out of the pause menu.
    EXPECT_EQ(s[14].at("screen"), "playing");
    EXPECT_GT(s[15].vec("vel").y, 5.0f) << "J jumps now";

    // The pad's Start pauses; Quit to title (up from Resume wraps to it).
    EXPECT_EQ(s[16].at("screen"), "paused");
    EXPECT_EQ(s[17].at("screen"), "title");
    // The mouse: hovering focuses, a click chooses the level select's second level, whose Play starts it.
    EXPECT_EQ(s[18].at("item"), "levels");
    EXPECT_EQ(s[19].at("screen"), "levels");
    EXPECT_EQ(s[19].at("item"), "village");
    EXPECT_EQ(s[20].at("screen"), "playing");
    EXPECT_EQ(s[20].at("level"), "lake");
    EXPECT_EQ(run.count("glerrors 0"), 1);

    // The picture follows the window: resized, full-screen (the private X server's 1280 x 1024),
    // and back to the size it had.
    EXPECT_EQ(pngSize(dir + "/resized.png"), std::make_pair(1000, 600));
    EXPECT_EQ(pngSize(dir + "/fullscreen.png"), std::make_pair(1280, 1024));
    EXPECT_EQ(pngSize(dir + "/windowed.png"), std::make_pair(1000, 600));

    // Escape pauses, Quit to title, and the title's Quit (up from Play wraps to it) ends the game.
    EXPECT_EQ(s[22].at("screen"), "title");
    EXPECT_EQ(s[22].at("item"), "quit");
    EXPECT_LE(s[23].number("frame"), s[22].number("frame") + 3) << "the window closed";

    // The player's file: the new values, the player's comment where it was.
    const std::string kept = fileText(dir + "/config/kesto/settings.ini");
    EXPECT_NE(kept.find("[audio]\n; the player's own note: quieter at night\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nvolume = 0.6\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\njump = J\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nlevel = lake\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("; jump = SPACE"), std::string::npos) << "comments are no settings: " << kept;

    // The next start: the volume chosen, the level last played.
    const ScriptRun next = runScript(name, "title\nrun 1\nstate\n", "", "", "", false);
    ASSERT_EQ(next.states.size(), 1u) << next.output;
    EXPECT_NEAR(next.states[0].number("volume"), 0.6, 1e-6);
    EXPECT_EQ(next.states[0].at("level"), "lake");
}

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // 0 to 1 a channel.
    glm::vec3 at(int x, int y) const
    {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x);
        return glm::vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
    }
};

// A screenshot's pixels, through ImageMagick (which takes the screenshots) as a binary PPM.
Picture readPicture(const std::string& png)
{
    Picture picture;
    const std::string ppm = png + ".ppm";
    if (std::system(("convert '" + png + "' -depth 8 'ppm:" + ppm + "'").c_str()) != 0)
        return picture;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255)
        return {};
    picture.rgb.resize(3u * static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    return in ? picture : Picture{};
}

// A level of a floor under the rabbit and nothing else in sight; no snow, and a sun without
// light, so that its glow leaves the sky's colours as the file gives them.
std::string lookLevel(const std::string& floor, const std::string& lookLines)
{
    return "rabbit 0 18 0\nhat 0 40 -300\nsanta 0 40 -320\n" + floor +
           "sun 0 -1 0  0 0 0\nlamp 0 0 0 0 0 0 1 0 0\n"
           "snow 0 90 0 0 0 0 0 0 0 0 0 0 1 1 1 1000 0 0.4 0 1 1 1\n" +
           lookLines;
}

// One "layout" dump: the window's size, then each text's box in pixels and the panel it lies on.
struct LayoutDump {
    std::string screen; // what the script meant to show
    int width = 0;
    int height = 0;
    struct Box {
        float left, bottom, right, top;
        int panel;
        std::string text;
    };
    std::vector<Box> texts;
};

std::vector<LayoutDump> layoutDumps(const std::string& output, const std::vector<std::string>& screens)
{
    std::vector<LayoutDump> dumps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("layout ", 0) == 0) {
            LayoutDump dump;
            dump.screen = dumps.size() < screens.size() ? screens[dumps.size()] : "?";
            std::sscanf(line.c_str(), "layout %d %d", &dump.width, &dump.height);
            dumps.push_back(dump);
        } else if (line.rfind("text ", 0) == 0 && !dumps.empty()) {
            LayoutDump::Box box{};
            int used = 0;
            std::sscanf(line.c_str(), "text %f %f %f %f %d %n", &box.left, &box.bottom, &box.right, &box.top, &box.panel,
                        &used);
            box.text = line.substr(static_cast<std::size_t>(used));
            dumps.back().texts.push_back(box);
        }
    }
    return dumps;
}

// The keys of tests/game/fixtures/w-then-d.kesto (W for a second, D for three, then standing),
// after the given style line; the state lines it prints.
ScriptRun walkForwardThenRight(const std::string& name, const std::string& before)
{
    return runScript(name, before + readFile("tests/game/fixtures/w-then-d.kesto"));
}

// A state line cut down to the fields another line has, in its order: the fields the game has
// gained since that line was stored (facing, medal, checkpoint, ...) are left aside, every older
// one is kept to the last digit.
std::string withFieldsOf(const std::string& line, const std::string& stored)
{
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;)
        fields[word.substr(0, word.find('='))] = word;
    std::string kept;
    std::istringstream storedWords(stored);
    for (std::string word; storedWords >> word;) {
        const auto field = fields.find(word.substr(0, word.find('=')));
        kept += (kept.empty() ? "" : " ") + (field == fields.end() ? "(missing " + word + ")" : field->second);
    }
    return kept;
}

float horizontalSpeed(const State& state)
{
    const glm::vec3 v = state.vec("vel");
    return std::hypot(v.x, v.z);
}

// The shortest turn between two angles, within -pi..pi.
float turnBetween(float a, float b)
{
    return std::remainder(b - a, 2.0f * glm::pi<float>());
}

} // namespace

// A level's sky, fog and water lines reach the picture: the top row takes the sky's gradient
// towards the zenith; with the fog whole two units from the eye everything drawn is the horizon's
// colour (the rabbit's outline too); without a fog line the water below is the water's colour and
// fades into the horizon's at the horizon. One start, the second level switched to as N does.
TEST(KestoScript, TheLevelsSkyFogAndWaterReachThePicture)
{
    namespace fs = std::filesystem;
    const std::string dir = testing::TempDir() + "kesto-look-levels";
    fs::create_directories(dir);
    const glm::vec3 horizon(0.1f, 0.2f, 0.9f);
    const std::string sky = "sky 0.9 0.1 0.1  0.1 0.2 0.9\n";
    std::ofstream(dir + "/fogged.txt") << lookLevel("block floor 0 1 0 200 4 200\n", sky + "fog 1 2\n");
    std::ofstream(dir + "/water.txt") << lookLevel("block floor 0 10 0 4 2 4\n", sky + "water 0 0.8 0.2\n");
    const ScriptRun run = runScript("look", "level " + dir + "/fogged.txt\nframetime 50\nrun 120\nscreenshot " + dir +
                                                "/fogged.png\nlevel " + dir + "/water.txt\nrun 120\nstate\n"
                                                "screenshot " + dir + "/water.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 1u) << run.output;
    EXPECT_EQ(run.states[0].flag("gameOver"), 0) << "the rabbit stands on its block over the water";

    const Picture fogged = readPicture(dir + "/fogged.png");
    ASSERT_EQ(fogged.width, 240);
    const glm::vec3 top = fogged.at(120, 0);
    EXPECT_GT(top.r, horizon.r + 0.1f) << "the top row leans towards the zenith's red";
    EXPECT_LT(top.b, horizon.b - 0.1f);
    // The rabbit in the middle and the floor under it, at rows clear of the HUD's texts.
    for (const auto& [x, y] : {std::pair{120, 120}, std::pair{120, 150}, std::pair{20, 215}, std::pair{220, 215}})
        EXPECT_VEC_NEAR(fogged.at(x, y), horizon, 0.03f) << "at " << x << "," << y;

    const Picture wet = readPicture(dir + "/water.png");
    ASSERT_EQ(wet.width, 240);
    for (const int x : {5, 234}) {
        const glm::vec3 near = wet.at(x, 230);
        EXPECT_GT(near.g, near.r + 0.3f) << "water under the bottom corner at x " << x;
        EXPECT_GT(near.g, near.b + 0.2f);
    }
    // Down the left edge from the top: the sky, then a row of the horizon's colour, then the water.
    int horizonRows = 0;
    for (int y = 0; y < wet.height; ++y)
        horizonRows += glm::length(wet.at(5, y) - horizon) < 0.05f;
    EXPECT_GT(horizonRows, 0) << "the horizon shows in the horizon's colour";
}

// Every screen in every language at three window shapes: each text lies inside the window, and no
// two texts on the same panel (or on the scene) overlap. One start: the screens are walked by
// the menu keys, the world held still (frame time 0) but for the few steps a finished run needs.
TEST(KestoScript, EveryScreenFitsTheWindowInEveryLanguage)
{
    const std::vector<std::pair<int, int>> sizes{{800, 800}, {500, 800}, {1920, 1080}};
    const std::vector<std::string> languages{"en", "de", "fr", "fi"};
    std::string script = "title\nframetime 0\nrun 2\n";
    std::vector<std::string> screens;
    const auto tap = [&script](const char* key) {
        script += std::string("press ") + key + "\nrun 1\nrelease " + key + "\nrun 1\n";
    };
    const auto dump = [&](const std::string& screen, const std::string& language, std::pair<int, int> size) {
        script += "run 1\nstate\nlayout\n";
        screens.push_back(screen + " " + language + " " + std::to_string(size.first) + "x" +
                          std::to_string(size.second));
    };
    for (const auto& size : sizes) {
        for (const std::string& language : languages) {
            script += "language " + language + "\nresize " + std::to_string(size.first) + " " +
                      std::to_string(size.second) + "\nrun 2\n";
            dump("title", language, size);
            tap("DOWN");
            tap("RETURN");
            dump("levels", language, size);
            tap("RIGHT");
            dump("levels", language, size); // the second set
            tap("LEFT");
            tap("RETURN");
            dump("level", language, size);
            // Up from Play wraps to Back, then Edit a copy, then Watch the author's run (which every
            // shipped level has).
            tap("UP");
            tap("UP");
            tap("UP");
            tap("RETURN");
            script += "frametime 50\nrun 3\nframetime 0\n";
            dump("replay", language, size);
            // Escape leaves it for the level select over the pause menu, whose Quit to title is up.
            tap("ESCAPE");
            tap("ESCAPE");
            tap("UP");
            tap("RETURN");
            tap("DOWN");
            tap("DOWN");
            tap("RETURN");
            dump("options", language, size);
            tap("UP");
            tap("UP");
            tap("RETURN");
            dump("keys", language, size);
            tap("ESCAPE");
            tap("ESCAPE");
            tap("UP");
            tap("UP");
            tap("RETURN");
            dump("playing", language, size);
            tap("F1");
            dump("controls", language, size);
            tap("F1");
            tap("ESCAPE");
            dump("paused", language, size);
            tap("ESCAPE");
            script += "lives 0\nrun 2\n";
            dump("gameover", language, size);
            tap("RETURN");
            // A few steps of walking start the clock, so that the win has a time to show.
            script += "frametime 50\npress W\nrun 3\nrelease W\nteleport -220 24.5 0\nrun 2\nframetime 0\n"
                      "teleport 155 38 -160\nrun 2\n";
            dump("won", language, size);
            // Retry (a new race), then back to the title through the pause menu.
            tap("DOWN");
            tap("RETURN");
            tap("ESCAPE");
            tap("UP");
            tap("RETURN");
        }
    }
    const ScriptRun run = runScript("layout", script);
    ASSERT_EQ(run.status, 0) << run.summary();
    const std::vector<LayoutDump> dumps = layoutDumps(run.output, screens);
    ASSERT_EQ(dumps.size(), screens.size()) << run.summary();
    ASSERT_EQ(run.states.size(), screens.size());

    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const LayoutDump& d = dumps[i];
        SCOPED_TRACE(d.screen);
        // The walk went where it meant to: the screen shown is the one named.
        const std::string name = d.screen.substr(0, d.screen.find(' '));
        const std::string shown = run.states[i].at("screen");
        if (name == "controls")
            EXPECT_EQ(shown, "playing");
        else
            EXPECT_EQ(shown, name);
        EXPECT_GE(d.texts.size(), name == "playing" || name == "replay" ? 3u : 4u) << "the screen's texts are drawn";
        const auto& size = sizes[i / (screens.size() / sizes.size())];
        EXPECT_EQ(d.width, size.first);
        EXPECT_EQ(d.height, size.second);
        constexpr float kSlack = 0.5f; // pixels: the ink's box is rounded to the pixel grid
        for (const LayoutDump::Box& t : d.texts) {
            EXPECT_GE(t.left, -kSlack) << "off the left edge: " << t.text;
            EXPECT_GE(t.bottom, -kSlack) << "off the bottom: " << t.text;
            EXPECT_LE(t.right, d.width + kSlack) << "off the right edge: " << t.text;
            EXPECT_LE(t.top, d.height + kSlack) << "off the top: " << t.text;
        }
        for (std::size_t a = 0; a < d.texts.size(); ++a) {
            for (std::size_t b = a + 1; b < d.texts.size(); ++b) {
                const LayoutDump::Box& p = d.texts[a];
                const LayoutDump::Box& q = d.texts[b];
                if (p.panel != q.panel)
                    continue;
                const float across = std::min(p.right, q.right) - std::max(p.left, q.left);
                const float up = std::min(p.top, q.top) - std::max(p.bottom, q.bottom);
                EXPECT_FALSE(across > 1.0f && up > 1.0f) << "\"" << p.text << "\" and \"" << q.text << "\" overlap";
            }
        }
    }
}

// The classic style is the game as it was before there was a choice: the same keys give the
// same state lines, to the last digit, as the game printed then (the stored recording).
TEST(ControlStyles, ClassicPlaysTheKeysAsTheGameDidBefore)
{
    const ScriptRun run = walkForwardThenRight("classic", "style classic\n");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> before;
    std::istringstream stored(readFile("tests/game/fixtures/w-then-d-classic.state"));
    for (std::string line; std::getline(stored, line);)
        before.push_back(line);
    const std::vector<std::string> now = run.linesStarting("state ");
    ASSERT_EQ(now.size(), before.size()) << run.summary();
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(withFieldsOf(now[i], before[i]), before[i]) << "state line " << i;
    for (const State& state : run.states) {
        EXPECT_NEAR(turnBetween(state.number("facing"), state.number("yaw") - glm::pi<float>()), 0.0f, 2e-3f)
            << "the rabbit shows the camera its back";
    }
}

// The follow style on the lake and the village: pressed into a floe's side the rabbit falls to
// the water as from anywhere; then on the same keys as above it faces where it runs within a few
// frames, the camera swings round behind it, and it stops short once the keys are released.
TEST(ControlStyles, FollowFacesWhereItRunsTheCameraFollowsAndTheFeetStop)
{
    const ScriptRun run = walkForwardThenRight("follow", R"(level lake
style follow
# F0: beside the first floe's south side, its feet 1.5 above the water, W pushing into the side
run 30
teleport 0 4.5 -34.9
press W
run 40
state
release W
level village
)");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.states.size(), 45u) << run.output;
    SCOPED_TRACE(run.summary());
    const auto& s = run.states;
    // Free fall from 1.5 takes 0.55 s (33 passes); the classic rabbit hung on for seconds.
    EXPECT_EQ(s[0].flag("gameOver"), 1) << "still on the floe's side after 40 passes";

    const std::vector<State> walk(s.begin() + 1, s.end());
    const float forward = walk[6].number("yaw") - glm::pi<float>();
    EXPECT_NEAR(turnBetween(walk[6].number("facing"), forward), 0.0f, 0.02f) << "W: its back to the camera";
    EXPECT_NEAR(walk[6].number("yaw"), walk[0].number("yaw"), 1e-3) << "straight ahead, the camera stays";
    EXPECT_NEAR(horizontalSpeed(walk[6]), 7.5f, 0.01f);

    // D: the rabbit turns right, a quick turn and not a snap, and runs where it faces.
    float last = walk[6].number("facing");
    for (int i = 7; i <= 18; ++i) {
        const float facing = walk[i].number("facing");
        EXPECT_LE(std::fabs(turnBetween(last, facing)), 0.28f) << "a snap at pass " << i - 6 << " of D";
        last = facing;
    }
    for (int i = 15; i <= 30; ++i) {
        const float yaw = walk[i].number("yaw");
        const float right = std::atan2(-std::cos(yaw), std::sin(yaw));
        EXPECT_NEAR(turnBetween(walk[i].number("facing"), right), 0.0f, 0.15f) << "facing its run at " << i;
    }
    // Behind a rabbit running along +x the camera's yaw is a quarter turn more: it swings that way.
    EXPECT_GT(walk[22].number("yaw"), walk[6].number("yaw") + 0.3) << "the camera swings round behind it";
    EXPECT_GT(walk[30].number("yaw"), walk[6].number("yaw") + 1.0);

    // Released: under 0.5 within 0.2 s (12 passes), and standing, neither it nor the camera turns.
    EXPECT_LT(horizontalSpeed(walk[38]), 0.5f) << "0.13 s after the release";
    EXPECT_LT(horizontalSpeed(walk[42]), 0.5f);
    EXPECT_FLOAT_EQ(walk[43].number("yaw"), walk[42].number("yaw"));
    EXPECT_FLOAT_EQ(walk[43].number("facing"), walk[42].number("facing"));
}
