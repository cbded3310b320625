// The board's SQLite store: names claimed by their tokens, each player's best on a level's top
// list with shared ranks for equal times, versions of a level kept apart, and runs that outlive
// the store that wrote them.

#include <gtest/gtest.h>

#include <filesystem>

#include "board/SqliteStore.h"
#include "board/Submission.h"

namespace {

class BoardStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("board-store-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(store.open((folder / "board.sqlite").string(), error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    long add(const std::string& player, long steps, const std::string& level = "dash", const std::string& hash = "h1")
    {
        std::string error;
        const long id = store.addRun(level, hash, player, tokenHash(player + "-token"), steps, "run of " + player, error);
        EXPECT_NE(id, 0) << error;
        return id;
    }

    std::filesystem::path folder;
    SqliteStore store;
};

} // namespace

TEST_F(BoardStoreTest, TopListsEachPlayersBestWithSharedRanks)
{
    add("Lumi", 300);
    const long lumiBest = add("Lumi", 200);
    add("Kaamos", 250);
    const long tieFirst = add("Revontuli", 250);
    add("Revontuli", 250); // the same time again: the first of them stays listed
    add("Lumi", 400, "lake");
    add("Kaamos", 100, "dash", "h2"); // another version of the level

    const std::vector<ListedRun> top = store.top("dash", "h1", 10);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player, "Lumi");
    EXPECT_EQ(top[0].steps, 200);
    EXPECT_EQ(top[0].id, lumiBest);
    EXPECT_EQ(top[0].rank, 1);
    EXPECT_EQ(top[1].player, "Kaamos");
    EXPECT_EQ(top[1].rank, 2);
    EXPECT_EQ(top[2].player, "Revontuli");
    EXPECT_EQ(top[2].rank, 2);
    EXPECT_EQ(top[2].id, tieFirst);
    EXPECT_EQ(store.top("dash", "h1", 1).size(), 1u);
    EXPECT_TRUE(store.top("village", "h1", 10).empty());

    const std::optional<PlayerRank> rank = store.rank("dash", "h1", "revontuli");
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->rank, 2);
    EXPECT_EQ(rank->players, 3);
    EXPECT_EQ(rank->steps, 250);
    EXPECT_EQ(rank->id, tieFirst);
    EXPECT_FALSE(store.rank("dash", "h1", "Nobody"));
    EXPECT_EQ(store.rank("dash", "h2", "Kaamos")->rank, 1);
}

TEST_F(BoardStoreTest, ANameIsTheFirstTokensInAnyLetterCase)
{
    EXPECT_EQ(store.checkName("Lumi", tokenHash("Lumi-token")), BoardStore::NameCheck::Free);
    add("Lumi", 300);
    EXPECT_EQ(store.checkName("Lumi", tokenHash("Lumi-token")), BoardStore::NameCheck::Theirs);
    EXPECT_EQ(store.checkName("LUMI", tokenHash("another token")), BoardStore::NameCheck::Taken);
    std::string error;
    EXPECT_EQ(store.addRun("dash", "h1", "lumi", tokenHash("another token"), 10, "run", error), 0);
    EXPECT_EQ(error, "the name is another player's");
    // The refused run left nothing behind, and the store goes on.
    EXPECT_EQ(store.top("dash", "h1", 10).size(), 1u);
    EXPECT_EQ(store.top("dash", "h1", 10)[0].steps, 300);
    add("Kaamos", 20);
}

TEST_F(BoardStoreTest, RunsAreKeptWholeAcrossReopening)
{
    std::string bytes = "# kesto recording\n";
    bytes += std::string("\0\xff\n", 3); // whatever the bytes, they come back as sent
    std::string error;
    const long id = store.addRun("dash", "h1", "Lumi", tokenHash("t"), 174, bytes, error);
    ASSERT_NE(id, 0) << error;
    SqliteStore again;
    ASSERT_TRUE(again.open((folder / "board.sqlite").string(), error)) << error;
    EXPECT_EQ(again.runFile(id), bytes);
    EXPECT_FALSE(again.runFile(id + 1));
    EXPECT_EQ(again.top("dash", "h1", 5).at(0).player, "Lumi");
}
