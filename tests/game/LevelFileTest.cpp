// The level reader: the shipped levels, every kind of bad line with its exact message, and the
// level order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "game/LevelFile.h"
#include "game/LevelOrder.h"

namespace {

// Just enough for a level: the things every level must have once.
const std::string kMinimal = "rabbit 0 18 0\n"
                             "hat 1 2 3\n"
                             "santa 4 5 6\n"
                             "sun 0 -1 -1 0.8 0.8 0.8\n"
                             "lamp 0 0 0 1 1 1 1 0.4 0.1\n"
                             "snow 0 100 0 -0.02 0.004 -0.02 0.04 0.002 0.04 0 -0.000003 0 1 1 1 15000 3500 0.4 80 15 "
                             "15 15\n";

// Counts in pieces, not bytes: 40 times a two-byte letter is 80 bytes, which is how the title
// tests tell a limit in letters from one in bytes.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The text comes from memory; the path given here is the one the error messages quote, so the
// expected texts below depend on it.
bool parse(const std::string& text, LevelPlan& plan, std::string& error)
{
    std::istringstream in(text);
    return LevelFile::parse(in, "assets/levels/lake.txt", plan, error);
}

// For texts that must be refused. A text that is accepted fails here with the text printed, and
// the test goes on, since EXPECT does not stop it. Each call has a plan of its own, so nothing
// carries over between cases.
std::string errorOf(const std::string& text)
{
    LevelPlan plan;
    std::string error;
    EXPECT_FALSE(parse(text, plan, error)) << text;
    return error;
}

int count(const LevelPlan& plan, LevelPiece::Kind kind)
{
    int n = 0;
    for (const LevelPiece& piece : plan.pieces)
        n += piece.kind == kind ? 1 : 0;
    return n;
}

} // namespace

TEST(LevelFile, VillageHoldsTheWholeVillageInOrder)
{
    LevelPlan plan;
    std::string error;
    // The path is relative, so the tests have to run from the folder that holds assets. ASSERT
    // stops the test on a failed read, before the indexing below reaches into an empty list.
    ASSERT_TRUE(LevelFile::read("assets/levels/village.txt", plan, error)) << error;
    using K = LevelPiece::Kind;
    EXPECT_EQ(plan.name, "village");
    EXPECT_EQ(plan.title, "The village");
    // The rabbit, 11 snowmen, 7 houses, the sign, the castle, the hat, Santa, 37 blocks, 106 trees.
    ASSERT_EQ(plan.pieces.size(), 166u);
    EXPECT_EQ(plan.pieces.front().kind, K::Rabbit);
    EXPECT_EQ(count(plan, K::Snowman), 11);
    EXPECT_EQ(count(plan, K::House), 7);
    // The 37 are both kinds together: 12 ice blocks and so 25 plain ones.
    EXPECT_EQ(count(plan, K::Block) + count(plan, K::Iceblock), 37);
    EXPECT_EQ(count(plan, K::Iceblock), 12);
    EXPECT_EQ(count(plan, K::Tree), 106);
    EXPECT_EQ(plan.rabbitStart, glm::vec3(0.0f, 18.0f, 0.0f));
    EXPECT_EQ(plan.hatStart, glm::vec3(-220.0f, 25.0f, 0.0f));
    // Block 11 carries the name of block 8 again; the first stays the one found by name.
    EXPECT_EQ(plan.pieces[23 + 7].name, "snow1002");
    EXPECT_EQ(plan.pieces[23 + 10].name, "snow1002");
    // The 23 pieces ahead of the blocks are 1 rabbit, 11 snowmen, 7 houses, the sign, the castle,
    // the hat and Santa, so 23 + 10 is the eleventh block. Adding a piece before the blocks in the
    // level file shifts these indices.
    EXPECT_EQ(plan.pieces[23 + 10].position, glm::vec3(200.0f, 1.0f, 200.0f));
    EXPECT_EQ(plan.pieces[23 + 10].size, glm::vec3(100.0f, 5.0f, 100.0f));
    EXPECT_EQ(plan.pieces.back().position, glm::vec3(30.0f, 0.0f, 75.0f));
    EXPECT_EQ(plan.snow.gravity, glm::vec3(0.0f, -0.000003f, 0.0f));
    EXPECT_EQ(plan.snow.spawnCount, 80);
    EXPECT_EQ(plan.lampAttenuation, glm::vec3(1.0f, 0.4f, 0.1f));
}

TEST(LevelFile, EveryShippedLevelReadsAndTheOrderNamesThem)
{
    const std::vector<std::string> order = readLevelOrder(kLevelOrderPath);
    // Guards the next line: front() on an empty vector is undefined.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), "village");
    for (const std::string& name : order) {
        LevelPlan plan;
        std::string error;
        EXPECT_TRUE(LevelFile::read(LevelFile::pathFor(name), plan, error)) << error;
        // The name has to survive the way there and back: pathFor makes the path from it, and read
        // takes the name from that path again.
        EXPECT_EQ(plan.name, name);
    }
}

TEST(LevelFile, TitlesAreUtf8AndCountLettersNotBytes)
{
    // The letters take from one to four bytes each. The second title is exactly at the limit, 40
    // letters in 80 bytes, so a reader that counted bytes would refuse it.
    for (const std::string& title : {std::string("J\xC3\xA4rvi ja \xC3\x96inen mets\xC3\xA4"), repeated("\xC3\xA4", 40),
                                     std::string("\xE2\x80\x9C\xC3\xA9t\xC3\xA9\xE2\x80\x9D \xC5\x93 \xF0\x9F\x90\x87")}) {
        LevelPlan plan;
        std::string error;
        ASSERT_TRUE(parse(kMinimal + "title " + title + "\n", plan, error)) << error;
        EXPECT_EQ(plan.title, title);
    }
}

// A level shows the way unless its file hides it, once.
TEST(LevelFile, HideWayTurnsTheArrowOffOnce)
{
    LevelPlan shown;
    LevelPlan hidden;
    std::string error;
    ASSERT_TRUE(parse(kMinimal, shown, error)) << error;
    EXPECT_TRUE(shown.showWay);
    ASSERT_TRUE(parse(kMinimal + "hide_way\n", hidden, error)) << error;
    EXPECT_FALSE(hidden.showWay);
    EXPECT_EQ(errorOf(kMinimal + "hide_way\nhide_way\n"),
              "ERROR: assets/levels/lake.txt:8: a second hide_way (the first is on line 7)");
}

TEST(LevelFile, ToleratesCommentsBlankLinesTabsAndCarriageReturns)
{
    LevelPlan plan;
    std::string error;
    const std::string text = "# a comment\n\n   \t\r\n" + kMinimal +
                             "\ttree\t31   2\t3 # trailing\r\n"
                             "title   Frozen  lake  \r\n"
                             "block b1 +1 -2.5 3e1 10 .5 4\n"
                             // Numbers too small for a float are as good as zero.
                             "block b2 1e-50 -1e-400 0 1 1 1\n";
    ASSERT_TRUE(parse(text, plan, error)) << error;
    // The spaces around the title and the carriage return are dropped, but the two spaces inside
    // it stay, so the title is not put together again from separate words.
    EXPECT_EQ(plan.title, "Frozen  lake");
    // kMinimal gives three pieces, the rabbit, the hat and Santa; its sun, lamp and snow are
    // settings, not pieces. The added lines therefore start at index 3: the tree, b1 and b2.
    ASSERT_EQ(plan.pieces.size(), 6u);
    EXPECT_EQ(plan.pieces[3].position, glm::vec3(31.0f, 2.0f, 3.0f));
    // 1e-50 is too small for a float and -1e-400 even for a double. Both become zero, which is a
    // fine position; as a size the same numbers are refused, since zero lies below the 0.01 a size
    // must have.
    EXPECT_EQ(plan.pieces[5].position, glm::vec3(0.0f));
    EXPECT_EQ(plan.pieces[4].position, glm::vec3(1.0f, -2.5f, 30.0f));
    EXPECT_EQ(plan.pieces[4].size, glm::vec3(10.0f, 0.5f, 4.0f));
}

// Each case is parsed alone behind kMinimal, so a "second" hat or sun is second to kMinimal's own.
// Some cases also fix the order of the checks: "sun 0 0 0 1 1 1" is both a repeat and without a
// direction, and the repeat is what gets reported. The map is keyed by the bad line, so the same
// line entered twice would be kept once, without a word.
TEST(LevelFile, BadLinesAreNamedWithFileAndLine)
{
    // Each bad line goes on line 7, after the six good ones.
    const std::map<std::string, std::string> cases{
        {"tre 1 2 3", "unknown object \"tre\""},
        {"Tree 1 2 3", "unknown object \"Tree\""},
        {"tree 1 2", "missing field Z in \"tree X Y Z\""},
        {"block b 1 2 3 4 5", "missing field DEPTH in \"block NAME X Y Z WIDTH HEIGHT DEPTH\""},
        {"house 1 2 3 4", "unexpected \"4\" after \"house X Y Z\""},
        {"tree 1 two 3", "Y is not a number: \"two\""},
        {"tree 1 2 3x", "Z is not a number: \"3x\""},
        {"tree 0x10 2 3", "X is not a number: \"0x10\""},
        {"tree 1 - 3", "Y is not a number: \"-\""},
        {"tree nan 2 3", "X is not a finite number: \"nan\""},
        {"tree 1 -inf 3", "Y is not a finite number: \"-inf\""},
        // Finite numbers a float cannot hold are out of range, never "not finite".
        {"tree 1 2 1e39", "Z = \"1e39\" is out of range (-10000 to 10000)"},
        {"tree 1 2 -1e400", "Z = \"-1e400\" is out of range (-10000 to 10000)"},
        {"block b 1 2 3 4 1e-50 6", "HEIGHT = \"1e-50\" is out of range (0.01 to 10000)"},
        {"block b 1 2 3 4 1e-400 6", "HEIGHT = \"1e-400\" is out of range (0.01 to 10000)"},
        {"tree 1 20001 3", "Y = \"20001\" is out of range (-10000 to 10000)"},
        {"iceblock b 1 2 3 0 2 2", "WIDTH = \"0\" is out of range (0.01 to 10000)"},
        {"block b 1 2 3 4 -5 6", "HEIGHT = \"-5\" is out of range (0.01 to 10000)"},
        {"rabbit 0 0 0", "a second rabbit (the first is on line 1)"},
        {"hat 0 0 0", "a second hat (the first is on line 2)"},
        {"santa 0 0 0", "a second Santa (the first is on line 3)"},
        {"sun 0 -1 0 1 1 1", "a second sun (the first is on line 4)"},
        {"sun 0 0 0 1 1 1", "a second sun (the first is on line 4)"},
        {"title", "missing field TEXT in \"title TEXT\""},
        {"title A very long title that goes on and on and on", "the title is longer than 40 characters"},
        // Forty-one letters, each two bytes of UTF-8: the length counts letters.
        {"title " + repeated("\xC3\xA4", 41), "the title is longer than 40 characters"},
        {"title J\xC3\xA4rvi\x7F", "the title holds a character that is not printable: \"J??rvi?\""},
        {"title J\xC3\xA4rvi\xC2\x85", "the title holds a character that is not printable: \"J??rvi??\""},
        {"title Tab\there", "the title holds a character that is not printable: \"Tab?here\""},
        {"title J\xC3rvi", "the title is not valid UTF-8: \"J?rvi\""},
        {"title J\xE4rvi", "the title is not valid UTF-8: \"J?rvi\""},
        {"title over\xC0\xAFlong", "the title is not valid UTF-8: \"over??long\""},
        {"title cut\xE2\x82", "the title is not valid UTF-8: \"cut??\""},
        {"block b\x01 1 2 3 4 5 6", "NAME holds a character that is not printable: \"b?\""},
        {"carrot 1 2", "missing field Z in \"carrot X Y Z\""},
        {"carrot 1 2 nan", "Z is not a finite number: \"nan\""},
        {"platform p 4 2 4 3 back", "missing field X1 in \"platform NAME WIDTH HEIGHT DEPTH SPEED MODE X1 Y1 Z1 X2 Y2 "
                                    "Z2 ...\""},
        {"platform p 4 2 4 3 back 0 1 0", "missing field X2 in \"platform NAME WIDTH HEIGHT DEPTH SPEED MODE X1 Y1 "
                                          "Z1 X2 Y2 Z2 ...\""},
        {"platform p 4 2 4 3 back 0 1 0 5 1", "missing field Z2 in \"platform NAME WIDTH HEIGHT DEPTH SPEED MODE X1 "
                                              "Y1 Z1 X2 Y2 Z2 ...\""},
        {"platform p 4 2 4 3 back 0 1 0 5 1 0 7", "missing field Y3 in \"platform NAME WIDTH HEIGHT DEPTH SPEED MODE "
                                                  "X1 Y1 Z1 X2 Y2 Z2 ...\""},
        {"platform p 4 2 4 3 round 0 1 0 5 1 0", "MODE is neither \"back\" nor \"loop\": \"round\""},
        {"platform p 4 2 4 0 back 0 1 0 5 1 0", "SPEED = \"0\" is out of range (0.1 to 100)"},
        {"platform p 4 2 4 101 loop 0 1 0 5 1 0", "SPEED = \"101\" is out of range (0.1 to 100)"},
        {"platform p 4 0 4 3 back 0 1 0 5 1 0", "HEIGHT = \"0\" is out of range (0.01 to 10000)"},
        {"platform p 4 2 4 3 back 0 1 0 5 inf 0", "Y2 is not a finite number: \"inf\""},
        {"platform p 4 2 4 3 back 0 1 0 5 1 -10001", "Z2 = \"-10001\" is out of range (-10000 to 10000)"},
        {"platform p 4 2 4 3 loop 2 1 0 2 1 0 2 1 0", "the path of \"platform NAME WIDTH HEIGHT DEPTH SPEED MODE X1 Y1 "
                                                      "Z1 X2 Y2 Z2 ...\" does not move: its points are all in one "
                                                      "place"},
        {"medals 30 40", "missing field BRONZE in \"medals GOLD SILVER BRONZE\""},
        {"medals 30 40 50 60", "unexpected \"60\" after \"medals GOLD SILVER BRONZE\""},
        {"medals 0 40 50", "GOLD = \"0\" is out of range (0.1 to 86400)"},
        {"medals 30 40 90000", "BRONZE = \"90000\" is out of range (0.1 to 86400)"},
        {"medals 40 40 50", "GOLD 40 is not faster than SILVER 40"},
        {"medals 30 50 45.5", "SILVER 50 is not faster than BRONZE 45.5"},
        {"checkpoint 1 2", "missing field Z in \"checkpoint X Y Z\""},
        {"checkpoint 1 2 -10001", "Z = \"-10001\" is out of range (-10000 to 10000)"},
        {"block Lumox 1 2 3 4 5 6", "NAME \"Lumox\" is kept for the rabbit"},
        {"iceblock Santa 1 2 3 4 5 6", "NAME \"Santa\" is kept for Santa"},
        {"block Santahat 1 2 3 4 5 6", "NAME \"Santahat\" is kept for the hat"},
        {"hide_way off", "unexpected \"off\" after \"hide_way\""},
    };
    // Messages are compared whole, so a change to their wording has to be made here too. Text
    // quoted from a title or a name shows one question mark for each byte outside plain printable
    // ASCII, not for each letter: a two-byte letter followed by the byte 7F gives two marks and
    // then one.
    for (const auto& [line, message] : cases)
        EXPECT_EQ(errorOf(kMinimal + line + "\n"), "ERROR: assets/levels/lake.txt:7: " + message) << line;
}

// A platform's path has its points in order, a speed and a mode; a carrot is a place. Seventeen
// points are one too many for a path.
TEST(LevelFile, PlatformsAndCarrots)
{
    LevelPlan plan;
    std::string error;
    ASSERT_TRUE(parse(kMinimal + "platform floe 14 2 24 3.5 loop 0 1 -33  0 1 -87 \t 10 1 -87\n"
                                 "carrot 1 4.5 -2\n"
                                 "platform lift 10 2 10 4 back 0 2 0 0 17 0\n",
                      plan, error))
        << error;
    // Three pieces from kMinimal and three added lines, in file order: floe at 3, the carrot at 4,
    // lift at 5.
    ASSERT_EQ(plan.pieces.size(), 6u);
    const LevelPiece& floe = plan.pieces[3];
    EXPECT_EQ(floe.kind, LevelPiece::Kind::Platform);
    EXPECT_EQ(floe.name, "floe");
    EXPECT_EQ(floe.size, glm::vec3(14.0f, 2.0f, 24.0f));
    EXPECT_FLOAT_EQ(floe.speed, 3.5f);
    EXPECT_TRUE(floe.loop);
    // The nine numbers after the mode are taken three at a time. The runs of spaces and the tab
    // between the points in the text are there for reading and mean nothing to the parser.
    EXPECT_EQ(floe.path, (std::vector<glm::vec3>{{0, 1, -33}, {0, 1, -87}, {10, 1, -87}}));
    EXPECT_EQ(floe.position, glm::vec3(0, 1, -33)) << "a platform starts at its path's first point";
    EXPECT_EQ(plan.pieces[4].kind, LevelPiece::Kind::Carrot);
    EXPECT_EQ(plan.pieces[4].position, glm::vec3(1, 4.5f, -2));
    EXPECT_FALSE(plan.pieces[5].loop);
    EXPECT_EQ(plan.pieces[5].path.size(), 2u);

    std::string sixteen;
    // The points differ in X, so the path moves and cannot be refused for standing still. X runs
    // from 0 to 15 for the sixteen that fit; the point added below, 16 1 0, is the seventeenth.
    for (int i = 0; i < 16; ++i)
        sixteen += " " + std::to_string(i) + " 1 0";
    EXPECT_TRUE(parse(kMinimal + "platform p 4 2 4 3 back" + sixteen + "\n", plan, error)) << error;
    EXPECT_EQ(errorOf(kMinimal + "platform p 4 2 4 3 back" + sixteen + " 16 1 0\n"),
              "ERROR: assets/levels/lake.txt:7: more than 16 points in the path of \"platform NAME WIDTH HEIGHT DEPTH "
              "SPEED MODE X1 Y1 Z1 X2 Y2 Z2 ...\"");
}

// A level's own medal times, in seconds, once at most; checkpoints are places in file order.
TEST(LevelFile, MedalsAndCheckpoints)
{
    LevelPlan plan;
    std::string error;
    ASSERT_TRUE(parse(kMinimal, plan, error)) << error;
    // Lines count from 1, so 0 can stand for "not given".
    EXPECT_EQ(plan.medals.line, 0) << "without a medals line the medals follow the author time";
    ASSERT_TRUE(parse(kMinimal + "checkpoint 0 1 -40\nmedals 31.5 40 52\ncheckpoint 0 1 -90\n", plan, error))
        << error;
    EXPECT_FLOAT_EQ(plan.medals.gold, 31.5f);
    EXPECT_FLOAT_EQ(plan.medals.silver, 40.0f);
    EXPECT_FLOAT_EQ(plan.medals.bronze, 52.0f);
    EXPECT_EQ(plan.medals.line, 8);
    ASSERT_EQ(count(plan, LevelPiece::Kind::Checkpoint), 2);
    // The plan was filled once already by the parse of kMinimal above. Index 3 is the first
    // checkpoint only if a parse starts the plan afresh instead of adding to what it held.
    EXPECT_EQ(plan.pieces[3].position, glm::vec3(0, 1, -40));
    EXPECT_EQ(plan.pieces[4].position, glm::vec3(0, 1, -90));
    EXPECT_EQ(errorOf(kMinimal + "medals 30 40 50\nmedals 31 41 51\n"),
              "ERROR: assets/levels/lake.txt:8: a second medals line (the first is on line 7)");
}

TEST(LevelFile, LightsAndSnowAreChecked)
{
    // Leaves out the sun, lamp and snow, since behind kMinimal the lines below would be refused as
    // repeats before their values were looked at. With three lines here, the line under test is
    // the fourth. It is reported in place of the other missing objects because those are looked
    // for at the end of the file.
    const std::string noLights = "rabbit 0 18 0\nhat 1 2 3\nsanta 4 5 6\n";
    EXPECT_EQ(errorOf(noLights + "sun 0 0 0 1 1 1\n"),
              "ERROR: assets/levels/lake.txt:4: the sun's direction DX DY DZ is zero");
    EXPECT_EQ(errorOf(noLights + "lamp 0 0 0 1 1 1 0 0 0\n"),
              "ERROR: assets/levels/lake.txt:4: the lamp's CONSTANT LINEAR QUADRATIC are all zero");
    // A fraction is refused rather than rounded: 80.5 does not become 80 or 81.
    EXPECT_EQ(errorOf(noLights + "snow 0 100 0 0 0 0 0 0 0 0 0 0 1 1 1 15000 3500 0.4 80.5 15 15 15\n"),
              "ERROR: assets/levels/lake.txt:4: COUNT is not a whole number: \"80.5\"");
    EXPECT_EQ(errorOf(noLights + "snow 0 100 0 0 0 0 0 0 0 0 0 0 1 1 1 0 3500 0.4 80 15 15 15\n"),
              "ERROR: assets/levels/lake.txt:4: LIFE = \"0\" is out of range (1 to 600000)");
    EXPECT_EQ(errorOf(noLights + "lamp 0 0 0 1 1 11 1 0 0\n"),
              "ERROR: assets/levels/lake.txt:4: B = \"11\" is out of range (0 to 10)");
}

// The sky, fog, water, shade and music lines are optional: a level without them has the default
// look and the day's music; each is read once, its colours as shown (0 to 1), its fog in order.
TEST(LevelFile, TheLookLinesSetTheSkyFogWaterShadeAndMusic)
{
    LevelPlan plan;
    std::string error;
    ASSERT_TRUE(parse(kMinimal, plan, error)) << error;
    // Compared with a default-made LevelLook instead of numbers, so the default look can be
    // changed without touching this test.
    const LevelLook defaults;
    EXPECT_EQ(plan.look.zenith, defaults.zenith);
    EXPECT_EQ(plan.look.horizon, defaults.horizon);
    EXPECT_EQ(plan.look.fogFar, defaults.fogFar);
    EXPECT_EQ(plan.music, "day");

    ASSERT_TRUE(parse(kMinimal + "sky 0.1 0.2 0.3  0.9 0.8 0.7\nfog 10 20.5\nwater 0 0.5 1\nshade 0.3 0.3 0.6\n"
                                 "music night\n",
                      plan, error))
        << error;
    // These comparisons are exact, so a number read from the file has to round to the same float
    // as the literal: 0.1 in the text must equal 0.1f to the last bit.
    EXPECT_EQ(plan.look.zenith, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(plan.look.horizon, glm::vec3(0.9f, 0.8f, 0.7f));
    EXPECT_EQ(plan.look.fogNear, 10.0f);
    EXPECT_EQ(plan.look.fogFar, 20.5f);
    EXPECT_EQ(plan.look.water, glm::vec3(0.0f, 0.5f, 1.0f));
    EXPECT_EQ(plan.look.shade, glm::vec3(0.3f, 0.3f, 0.6f));
    EXPECT_EQ(plan.music, "night");

    // NEAR must be strictly below FAR: 300 and 300 are refused just as 500 and 100 are. The
    // colours end at 1 here, while the lamp's colours may go up to 10.
    const std::map<std::string, std::string> refused{
        {"sky 0 0 0 1 1", "missing field HB in \"sky ZR ZG ZB HR HG HB\""},
        {"sky 0 0 0 1 1 1.5", "HB = \"1.5\" is out of range (0 to 1)"},
        {"sky 0 0 -0.1 1 1 1", "ZB = \"-0.1\" is out of range (0 to 1)"},
        {"fog 300", "missing field FAR in \"fog NEAR FAR\""},
        {"fog 300 300", "the fog's NEAR = 300 is not less than its FAR = 300"},
        {"fog 500 100", "the fog's NEAR = 500 is not less than its FAR = 100"},
        {"fog 0 10001", "FAR = \"10001\" is out of range (0 to 10000)"},
        {"water 0.1 0.2 nan", "B is not a finite number: \"nan\""},
        {"shade 0.5 0.5 2", "B = \"2\" is out of range (0 to 1)"},
        {"music jazz", "no music is named \"jazz\" (there are menu, day, night)"},
        {"music day night", "unexpected \"night\" after \"music LOOP\""},
    };
    for (const auto& [line, message] : refused)
        EXPECT_EQ(errorOf(kMinimal + line + "\n"), "ERROR: assets/levels/lake.txt:7: " + message) << line;
    EXPECT_EQ(errorOf(kMinimal + "fog 1 2\nfog 3 4\n"),
              "ERROR: assets/levels/lake.txt:8: a second fog (the first is on line 7)");
    EXPECT_EQ(errorOf(kMinimal + "sky 0 0 0 1 1 1\n\nsky 0 0 0 1 1 1\n"),
              "ERROR: assets/levels/lake.txt:9: a second sky (the first is on line 7)");
}

// The fog is whole before the far plane whatever the file says, so that the far plane never cuts
// the scenery in plain view; a near fog stays as it is.
TEST(LevelFile, TheFogEndsBeforeTheCamerasFarPlane)
{
    LevelLook look;
    look.fogNear = 800.0f;
    look.fogFar = 5000.0f;
    // The second argument is the far plane's distance. A fog that ends at 5000 is pulled in to
    // somewhere between 900 and 1000. The bounds are loose on purpose of the check: just short of
    // the plane, not an exact distance. The start at 800 still lies before that and stays.
    const LevelLook seen = withinSight(look, 1000.0f);
    EXPECT_LT(seen.fogFar, 1000.0f);
    EXPECT_GT(seen.fogFar, 900.0f);
    EXPECT_EQ(seen.fogNear, 800.0f);
    // With the far plane at 500 the fog's start of 800 lies beyond it, so pulling in the end alone
    // would leave the start behind the end. The start has to come down as well.
    EXPECT_LE(withinSight(look, 500.0f).fogNear, withinSight(look, 500.0f).fogFar);
    look.fogNear = 10.0f;
    look.fogFar = 20.0f;
    EXPECT_EQ(withinSight(look, 1000.0f).fogFar, 20.0f);
}

// The number is that of the last line read, or 1 for an empty text. One missing thing is named at
// a time, in a fixed order: the empty file lacks everything and says rabbit, the file with a
// rabbit and a hat lacks Santa and the sun and says Santa, and the last case lacks the sun, lamp
// and snow and says sun.
TEST(LevelFile, WhatEveryLevelNeedsIsReportedWhereTheFileEnds)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "1: no rabbit"},
        {"# only a comment\n\n", "2: no rabbit"},
        {"rabbit 0 18 0\nhat 1 2 3\n", "2: no Santa"},
        {"rabbit 0 18 0\nsanta 4 5 6\n", "2: no hat"},
        {"santa 4 5 6\nhat 1 2 3\n", "2: no rabbit"},
        {"rabbit 0 18 0\nhat 1 2 3\nsanta 4 5 6\n", "3: no sun"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(errorOf(text), "ERROR: assets/levels/lake.txt:" + message) << text;
}

TEST(LevelFile, AHatInsideASolidBoxIsRefusedAtItsLine)
{
    // kMinimal's hat is at 1 2 3 on line 2; its touch box is 1 x 1 x 1.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"house 1 2 3", "the house on line 7"},
        {"tree 1 -10 3", "the tree on line 7"},
        {"castle 1 -10 3", "the castle on line 7"}, // its tower
        {"block b 1 2 3 1.01 1.01 1.01", "the block \"b\" on line 7"},
        {"iceblock i -9 2 3 21.1 2 2", "the iceblock \"i\" on line 7"},
    };
    // The error carries the hat's line, 2, and names the box's line in its text. The box comes
    // later in the file than the hat, so this cannot be decided while the hat's own line is being
    // read.
    for (const auto& [line, what] : refused)
        EXPECT_EQ(errorOf(kMinimal + line + "\n"),
                  "ERROR: assets/levels/lake.txt:2: the hat is inside " + what + ", out of the rabbit's reach")
            << line;
    // Touching a face from inside, half in, or lying on top, the rabbit can still reach it.
    for (const char* line : {"block b 1 2 3 1 1 1", "block b 1 1.5 3 2 2 2", "block b 1 0.5 3 4 3 4", "tree 1 16.1 3"}) {
        LevelPlan plan;
        std::string error;
        EXPECT_TRUE(parse(kMinimal + line + "\n", plan, error)) << line << ": " << error;
    }
}

TEST(LevelFile, AFileThatCannotBeReadIsNamed)
{
    LevelPlan plan;
    // Filled in beforehand so that a failed read which clears or half fills the plan shows up at
    // the end of the test.
    plan.name = "kept";
    std::string error;
    EXPECT_FALSE(LevelFile::read("assets/levels/no-such-level.txt", plan, error));
    // The words in brackets are the system's own text for a missing file, so they come from the
    // platform and not from the level reader.
    EXPECT_EQ(error, "ERROR: assets/levels/no-such-level.txt: cannot be read (No such file or directory)");
    EXPECT_FALSE(LevelFile::read("assets/levels", plan, error)) << "a folder is no level";
    EXPECT_EQ(error, "ERROR: assets/levels: is a folder, not a level file");
    EXPECT_EQ(plan.name, "kept") << "a refused file leaves the plan as it was";
}

TEST(LevelFile, OnlyARegularFileOfALevelsSizeIsRead)
{
    // A FIFO nobody writes would block a reading open for good, /dev/zero never ends.
    const std::string fifo = testing::TempDir() + "level-fifo";
    // One left over from a run that was cut short would make mkfifo fail, as it does not replace a
    // file that exists.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = testing::TempDir() + "level-large.txt";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before it is read below. The level's own text comes on top of kMaxLevelBytes, so the
    // file is over the limit by kMinimal.size().
    std::ofstream(large) << kMinimal << std::string(kMaxLevelBytes, '#');
    const std::string atLimit = testing::TempDir() + "level-at-limit.txt";
    // Exactly kMaxLevelBytes long: kMinimal, one byte for the # and the rest filler. The # turns
    // the filler into a comment, so the size is the one thing that could get this file refused.
    std::ofstream(atLimit) << kMinimal << "#" << std::string(kMaxLevelBytes - kMinimal.size() - 1, 'x');
    const std::vector<std::pair<std::string, std::string>> refused{
        {fifo, "is a FIFO, not a level file"},
        {"/dev/zero", "is a device, not a level file"},
        {large, "is " + std::to_string(kMinimal.size() + kMaxLevelBytes) + " bytes, more than the " +
                    std::to_string(kMaxLevelBytes) + " a level file may have"},
    };
    for (const auto& [path, what] : refused) {
        LevelPlan plan;
        std::string error;
        EXPECT_FALSE(LevelFile::read(path, plan, error)) << path;
        EXPECT_EQ(error, "ERROR: " + path + ": " + what);
    }
    LevelPlan plan;
    std::string error;
    // The limit itself is still allowed; a comparison that refused it would fail here.
    EXPECT_TRUE(LevelFile::read(atLimit, plan, error)) << error;
    std::filesystem::remove(fifo);
}

// A bare name is looked up among the shipped levels. Anything with a slash or the .txt ending is
// taken as a path and left as it is: "my.txt" has the ending, "levels/big" the slash. nameOf goes
// the other way and drops the folder and the ending, if there is one.
TEST(LevelFile, NamesAndPaths)
{
    EXPECT_EQ(LevelFile::pathFor("lake"), "assets/levels/lake.txt");
    EXPECT_EQ(LevelFile::pathFor("/tmp/x/my.txt"), "/tmp/x/my.txt");
    EXPECT_EQ(LevelFile::pathFor("my.txt"), "my.txt");
    EXPECT_EQ(LevelFile::pathFor("levels/big"), "levels/big");
    EXPECT_EQ(LevelFile::nameOf("assets/levels/lake.txt"), "lake");
    EXPECT_EQ(LevelFile::nameOf("/tmp/big"), "big");
}

TEST(LevelOrder, NextWrapsAroundAndStartsOverFromAnUnknownLevel)
{
    const std::vector<std::string> order{"village", "lake", "peak"};
    EXPECT_EQ(nextLevelAfter("village", order), "lake");
    EXPECT_EQ(nextLevelAfter("peak", order), "village");
    // A level that is not in the order, such as one opened by its path, leads to the first one.
    // With an empty order there is nothing to go to, and the answer is an empty name.
    EXPECT_EQ(nextLevelAfter("big", order), "village");
    EXPECT_EQ(nextLevelAfter("village", {}), "");

    const auto dir = std::filesystem::temp_directory_path() / "kesto-level-order-test";
    std::filesystem::create_directories(dir);
    const auto path = (dir / "order.txt").string();
    std::ofstream(path) << "# order\nvillage\n\n  lake  # the second\ntwo words\n../escape\npeak\n";
    // The comments and the blank line are skipped, and so are the lines that are no plain level
    // name: one with a space in it and one that would lead out of the levels' folder. The three
    // good names remain, without the spaces around them.
    EXPECT_EQ(readLevelOrder(path), order);

    // Sets: a title line before each; the levels before the first form one of no title, and a
    // set without levels or without a title is left out.
    std::ofstream(path) << "first\nset The far north  \nridge # a comment\nferry\nset\nset Empty\nset Last\npeak\n";
    // Opening the stream again emptied the file, so nothing of the first order is left in it. Both
    // readers take the same file: this one keeps the grouping, readLevelOrder below gives the
    // names in one row and passes over the set lines.
    const std::vector<LevelSet> sets = readLevelSets(path);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].title, "");
    EXPECT_EQ(sets[0].names, std::vector<std::string>{"first"});
    EXPECT_EQ(sets[1].title, "The far north");
    EXPECT_EQ(sets[1].names, (std::vector<std::string>{"ridge", "ferry"}));
    EXPECT_EQ(sets[2].title, "Last");
    EXPECT_EQ(readLevelOrder(path), (std::vector<std::string>{"first", "ridge", "ferry", "peak"}));
    std::filesystem::remove_all(dir);
    // The file is gone by now: a missing order reads as an empty one.
    EXPECT_TRUE(readLevelOrder(path).empty());
}
