// What the board takes at its edge: the request's fields, players' names and tokens, and the run
// files it replays (the readers' errors and the commands no game records).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/BoardLimits.h"
#include "board/RunFile.h"
#include "board/Submission.h"

namespace {

// The path is relative, so the tests must run from the project's root. A file that cannot be
// opened gives an empty string, which the first test then reports as an empty run file.
std::string fixtureRun()
{
    std::ifstream in("tests/board/fixtures/dash.kesto", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The two lines that mark a text as a recording: the same kind of commands without them are
// refused as a script. What follows "settings: " comes back as recordedSettings.
const std::string kHeader = "# kesto recording: build test\n# settings: width=96 height=72 fov=60 near=0.1 far=1000\n";

// A request with all six fields acceptable, so that a case which changes one field is refused for
// that field alone. Its run has no recording header, which readSubmission lets pass: the run's
// content is checkRunFile's business.
nlohmann::json goodRequest()
{
    return {{"level", "dash"},         {"levelHash", std::string(64, 'a')},
            {"steps", 174},            {"player", "Lumi"},
            {"token", std::string(40, 'x')}, {"run", "run 1\n"}};
}

} // namespace

TEST(BoardRunFile, KeptBestRunPassesWithItsLevelAndGameTime)
{
    const RunFileCheck check = checkRunFile(fixtureRun());
    ASSERT_TRUE(check.ok) << check.reason;
    // The game writes its level as its own path; the board knows it by name.
    EXPECT_EQ(check.level, "dash");
    EXPECT_EQ(check.recordedSettings, "width=96 height=72 fov=60 near=0.1 far=1000");
    // 94 * 0.0333333 is about 3.133 seconds; the tolerance is far smaller than one pass, so a
    // miscount by a single pass fails.
    EXPECT_NEAR(check.gameSeconds, 94 * 0.0333333, 0.001); // 94 passes of 33.3 ms to the win
    EXPECT_EQ(check.passes, 94);
}

TEST(BoardRunFile, RefusesWhatNoGameRecords)
{
    const std::string run = fixtureRun();
    // The texts are std::string because the noise holds zero bytes, kept by the explicit length of
    // 10. Its literal is split after \x7f since the E that follows would be read as another hex
    // digit. For the length limits, 1801 passes of 1000 ms make 1801 seconds, one more than half
    // an hour, while passes of 0 ms add no time at all and have to be limited by their number.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "the run file is empty"},
        {"cut inside a line", run.substr(0, run.size() / 2 + 3), "the run file is cut short"},
        {"noise", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "\n", "this is not a run file"},
        {"a line far too long", kHeader + std::string(1100, '#') + "\nrun 1\n", "this is not a run file"},
        {"a script, not a recording", "run 60\npress W\nrun 100\n", "this is not a recording the game made"},
        {"teleport", kHeader + "run 60\nteleport 155 44 -160\nrun 2\n", "the run moves the rabbit by hand (teleport)"},
        {"lives", kHeader + "lives 9\nrun 2\n", "the run moves the rabbit by hand (lives)"},
        {"screenshot", kHeader + "run 2\nscreenshot /tmp/x.png\n", "the run holds a command no game records (screenshot)"},
        {"sleep", kHeader + "run 2\nsleep 60000\n", "the run holds a command no game records (sleep)"},
        {"a level by another path", kHeader + "level /etc/passwd\nrun 2\n", "the run names a level outside the game's levels"},
        {"a level up the tree", kHeader + "level assets/levels/../../x.txt\nrun 2\n",
         "the run names a level outside the game's levels"},
        {"no pass at all", kHeader + "level dash\n", "the run never finishes"},
        {"half an hour and more", kHeader + "frametime 1000\nrun 1801\n", "the run is longer than the board replays"},
        {"frames of no time without end", kHeader + "frametime 0\nrun 360001\n",
         "the run is longer than the board replays"},
        {"an unknown key", kHeader + "press NOSUCHKEY\nrun 2\n", "the run file is damaged"},
    };
    for (const Case& c : cases) {
        const RunFileCheck check = checkRunFile(c.text);
        EXPECT_FALSE(check.ok) << c.what;
        // Only the start of the reason is compared, so a message may go on with details. A reason
        // shorter than expected still fails, since substr then returns it whole.
        EXPECT_EQ(check.reason.substr(0, std::string(c.reason).size()), c.reason) << c.what << ": " << check.reason;
    }
    // One byte over the limit. The text is also one overlong line, so the size has to be judged
    // before the lines are.
    EXPECT_EQ(checkRunFile(std::string(kMaxRunBytes + 1, '#')).reason, "the run file is larger than the board takes");
}

TEST(BoardRunFile, FrameTimesBeyondASecondCountAsOne)
{
    // A pass works off at most a second of steps: a run cannot claim hours in one pass to pass
    // the length check, nor be refused for a recorded stall.
    const RunFileCheck check = checkRunFile(kHeader + "frametime 3600000\nrun 10\n");
    // Counted in full, the ten passes would make 36000 seconds and be refused as too long. The run
    // has neither a level line nor a win, so a passed check does not mean that the run was won.
    ASSERT_TRUE(check.ok) << check.reason;
    EXPECT_DOUBLE_EQ(check.gameSeconds, 10.0);
}

// readSubmission returns whether the body was accepted, fills the submission, and explains a
// refusal through its last argument.
TEST(BoardSubmission, ReadsTheSixFieldsAndRefusesEveryOtherShape)
{
    Submission sent;
    std::string reason;
    ASSERT_TRUE(readSubmission(goodRequest().dump(), sent, reason)) << reason;
    EXPECT_EQ(sent.level, "dash");
    EXPECT_EQ(sent.steps, 174);
    EXPECT_EQ(sent.player, "Lumi");

    struct Case {
        const char* what;
        std::string body;
        const char* reason;
    };
    // Sets one field of the good request, or adds it when the key is new, as "admin" is.
    auto with = [](const char* key, nlohmann::json value) {
        nlohmann::json request = goodRequest();
        request[key] = std::move(value);
        return request.dump();
    };
    auto without = [](const char* key) {
        nlohmann::json request = goodRequest();
        request.erase(key);
        return request.dump();
    };
    // Each body after the first three differs from the good request in one field. The upper-case
    // hash has the right length, so only its letters can be at fault. The huge step count is the
    // largest unsigned 64-bit number, which would turn into -1 if cast to a signed one. The nested
    // arrays are well-formed JSON, 100000 levels deep, and must still end in an ordinary refusal.
    const Case cases[] = {
        {"not JSON", "{\"level\": ", "the request is not a JSON object"},
        {"an array", "[1, 2]", "the request is not a JSON object"},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'), "the request is not a JSON object"},
        {"an extra field", with("admin", true), "the request has a field the board does not know"},
        {"a level path", with("level", "../village"), "the request names no level"},
        {"no level", without("level"), "the request names no level"},
        {"a short hash", with("levelHash", "abc"), "the request has no level hash"},
        {"an upper-case hash", with("levelHash", std::string(64, 'A')), "the request has no level hash"},
        {"steps as text", with("steps", "174"), "the request claims no time"},
        {"steps as a fraction", with("steps", 174.5), "the request claims no time"},
        {"no steps", with("steps", 0), "the request claims no time"},
        {"negative steps", with("steps", -5), "the request claims no time"},
        {"steps past any replay", with("steps", 1e6), "the request claims no time"},
        {"huge steps", with("steps", 18446744073709551615ull), "the request claims no time"},
        {"a one-letter name", with("player", "L"), "a player's name is"},
        {"a name as a number", with("player", 7), "a player's name is"},
        {"a short token", with("token", "abc"), "the request has no player token"},
        {"a token with spaces", with("token", std::string(20, 'a') + " " + std::string(20, 'b')),
         "the request has no player token"},
        {"no run", without("run"), "the request holds no run file"},
        {"a run as a number", with("run", 3), "the request holds no run file"},
    };
    for (const Case& c : cases) {
        // A new submission and reason for each case, so nothing left by an earlier one can satisfy
        // the checks.
        Submission read;
        std::string why;
        EXPECT_FALSE(readSubmission(c.body, read, why)) << c.what;
        EXPECT_EQ(why.substr(0, std::string(c.reason).size()), c.reason) << c.what << ": " << why;
    }
}

TEST(BoardSubmission, PlayerNamesByLengthAndLetters)
{
    // The expected result comes from the last character: the name ending in "!" must be refused,
    // the others accepted. That name is exactly 20 characters long, so its length is not what
    // rules it out.
    for (const char* name : {"Lumi", "Jääkarhu", "Ólafur Þór", "x_y-z.2", "ab", "Twenty letters long!"})
        EXPECT_EQ(isPlayerName(name), std::string(name).back() != '!') << name;
    // The alphabet piece has 21 letters, one too many. "a\xc3" ends in the middle of a two-byte
    // character, and \xc0\xaf is an overlong UTF-8 form of a slash. The × lies among the accented
    // letters in Unicode without being one, so a plain range test would let it through.
    for (const char* name : {"", "a", " Lumi", "Lumi ", "Lu  mi", "Lu\tmi", "Lumi\n", "<script>", "Lumi😀",
                             "abcdefghijklmnopqrstu", "a\xc3", "\xc0\xaf" "ab", "ä×ö", "Robert'); DROP"})
        EXPECT_FALSE(isPlayerName(name)) << name;
    // 20 letters of two bytes each are 20 letters, not 40.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "ä";
    EXPECT_TRUE(isPlayerName(twenty));
    // The 21st letter is refused, so the limit counts characters and not bytes.
    EXPECT_FALSE(isPlayerName(twenty + "ä"));
    // Names that differ only in case share one key.
    EXPECT_EQ(nameKey("LuMi"), nameKey("lumi"));
}

TEST(BoardSubmission, TokensAreKeptHashedAndComparedWhole)
{
    const std::string token(40, 't');
    EXPECT_NE(tokenHash(token), token);
    EXPECT_EQ(tokenHash(token).size(), 64u);
    // The token is hashed twice here, so the hash must depend on the token alone; a random salt
    // would break the comparison.
    EXPECT_TRUE(sameHash(tokenHash(token), tokenHash(token)));
    EXPECT_FALSE(sameHash(tokenHash(token), tokenHash(std::string(40, 'u'))));
    // Hashes of different lengths never match. Comparing just the shared length would accept this
    // 63-character prefix, and would accept the empty string below against any hash.
    EXPECT_FALSE(sameHash(tokenHash(token), tokenHash(token).substr(0, 63)));
    EXPECT_FALSE(sameHash("", tokenHash(token)));
}
