// The player's levels folder: every level file listed with its title or its first error, the proof
// kept beside a level and gone with any change, and a save killed at any moment leaving the old
// level or the new one whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor/LevelFolder.h"
#include "../support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// Tests LevelFolder on a real folder inside a temporary home, reached through XDG_DATA_HOME. Some
// files are written straight to disk to see how list reports them; others go through save and
// prove, whose results are read back from disk. A proof is the file name.author.kesto beside
// name.txt, and the tests follow it through saves that do and do not change the level. The last
// test forks a process that saves without pause and kills it at growing delays.
const std::string kLevel = "title Over the pond\n"
                           "rabbit 0 18 0\n"
                           "hat 1 2 3\n"
                           "santa 4 5 6\n"
                           "sun 0 -1 -1 0.8 0.8 0.8\n"
                           "lamp 0 0 0 1 1 1 1 0.4 0.1\n"
                           "snow 0 100 0 -0.02 0.004 -0.02 0.04 0.002 0.04 0 -0.000003 0 1 1 1 15000 3500 0.4 80 "
                           "15 15 15\n";
// A run file as the game keeps one: its ghost track's header names how many poses it holds.
const std::string kRun = "level mine\nrun 10\n# ghost start 0\n# ghost 1 level mine fingerprint 1 poses 2\n"
                         "# g 0 0 0 0\n# g 0 0 0 0\n# ghost end\n";

// Gives each test an empty home and points the level folder at it. The levels folder itself is not
// created here, because one test needs it to be missing.
class LevelFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart; clearing the folder first
        // removes anything left by an earlier run.
        home = fs::path(testing::TempDir()) / ("levels-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        data.emplace("XDG_DATA_HOME", home.string());
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path folder() const { return home / "kesto" / "levels"; }
    void drop(const std::string& name, const std::string& text) const
    {
        // Writes past LevelFolder::save, so a test can place names and contents that save might
        // refuse. The temporary stream closes at the end of its statement, so the file is complete
        // before list reads it.
        fs::create_directories(folder());
        std::ofstream(folder() / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        // Binary mode keeps the bytes exact. A missing file reads as an empty text, which equals
        // no level used here.
        std::ifstream in(folder() / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path home;
    std::optional<ScopedEnv> data;
};

} // namespace

TEST_F(LevelFolderTest, EveryLevelFileIsListedWithItsTitleOrItsFirstError)
{
    EXPECT_TRUE(LevelFolder::list().empty()) << "no folder yet is no level";
    drop("pond.txt", kLevel);
    drop("pond.author.kesto", kRun);
    drop("bare.txt", kLevel.substr(kLevel.find('\n') + 1));
    // From the unusual levels: the hat wholly inside a block, where no rabbit reaches it.
    drop("walled.txt", kLevel + "block wall 1 2 3 4 4 4\n");
    drop("notes.md", "not a level");
    drop(".hidden.txt", kLevel);
    // Opening a FIFO for reading normally blocks until a writer appears, so list must recognise it
    // without waiting on it.
    ASSERT_EQ(mkfifo((folder() / "pipe.txt").c_str(), 0600), 0) << "a FIFO must not hold the list";

    const std::vector<PlayerLevel> levels = LevelFolder::list();
    // The four are bare, pipe, pond and walled, in order of name; the run file, the .md file and
    // the hidden level are left out.
    ASSERT_EQ(levels.size(), 4u);
    const std::string at = folder().string() + "/";
    EXPECT_EQ(levels[0].name, "bare");
    EXPECT_EQ(levels[0].title, "bare") << "a level without a title is shown by its name";
    EXPECT_FALSE(levels[0].proven);
    EXPECT_EQ(levels[1].name, "pipe");
    EXPECT_EQ(levels[1].error, "pipe.txt: is a FIFO, not a level file");
    EXPECT_EQ(levels[2].title, "Over the pond");
    EXPECT_EQ(levels[2].path, at + "pond.txt");
    EXPECT_TRUE(levels[2].error.empty());
    EXPECT_TRUE(levels[2].proven);
    EXPECT_EQ(levels[3].error, "walled.txt:3: the hat is inside the block \"wall\" on line 8, out of the rabbit's reach");
    EXPECT_FALSE(levels[3].proven);
}

TEST_F(LevelFolderTest, ASaveThatChangesTheLevelTakesItsProofAndOneThatDoesNotKeepsIt)
{
    std::string error;
    ASSERT_TRUE(LevelFolder::save("pond", kLevel, error)) << error;
    EXPECT_EQ(read("pond.txt"), kLevel);
    EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::others_all, fs::perms::none);
    ASSERT_TRUE(LevelFolder::prove("pond", kRun, error)) << error;
    EXPECT_TRUE(LevelFolder::list().at(0).proven);

    ASSERT_TRUE(LevelFolder::save("pond", kLevel, error)) << error;
    EXPECT_TRUE(LevelFolder::list().at(0).proven) << "the same text is the same level";
    ASSERT_TRUE(LevelFolder::save("pond", kLevel + "tree 50 0 50\n", error)) << error;
    EXPECT_FALSE(LevelFolder::list().at(0).proven);
    EXPECT_FALSE(fs::exists(folder() / "pond.author.kesto"));
    EXPECT_FALSE(fs::exists(folder() / "pond.txt.lock"));

    // Refused are an empty name, path separators, a dot, a letter outside ASCII and 65 characters.
    // A name becomes part of a path, so "../pond" would otherwise lead out of the folder.
    for (const std::string& name : {std::string(""), std::string("../pond"), std::string("a/b"), std::string("pond.txt"),
                                    std::string("p\xc3\xb6nd"), std::string(65, 'a')}) {
        EXPECT_FALSE(LevelFolder::save(name, kLevel, error)) << name;
        EXPECT_FALSE(LevelFolder::prove(name, kRun, error)) << name;
    }
    EXPECT_EQ(LevelFolder::list().size(), 1u);
}

TEST_F(LevelFolderTest, ASaveKilledAtAnyMomentLeavesTheOldLevelOrTheNewWhole)
{
    // Levels large enough that a write takes a while: a kill lands inside one.
    std::string small = kLevel;
    std::string large = kLevel;
    // Each tree gets its own place: x runs from 0 to 4999 and z from 0 to 3.
    for (int i = 0; i < 20000; ++i)
        large += "tree " + std::to_string(i % 5000) + " 0 " + std::to_string(i / 5000) + "\n";
    std::string error;
    ASSERT_TRUE(LevelFolder::save("pond", small, error)) << error;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child can never return into the test runner; only the
            // kill ends it. It starts with the large level and alternates.
            for (int i = 0;; ++i)
                LevelFolder::save("pond", i % 2 ? small : large, error);
        }
        // The delays run from 2 to 35 milliseconds in steps of 3, so the kills land at different
        // points of the saving.
        usleep(static_cast<useconds_t>(2000 + 3000 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure it is gone before the file is read, and leaves no
        // zombie behind.
        waitpid(child, &status, 0);
        const std::string kept = read("pond.txt");
        EXPECT_TRUE(kept == small || kept == large) << "round " << round << ": " << kept.size() << " bytes";
    }
    // The lock a killed writer left is cleared by the next save.
    ASSERT_TRUE(LevelFolder::save("pond", small, error)) << error;
    EXPECT_EQ(read("pond.txt"), small);
}
