// The medals of a level: from its author time by default, from its own line when it has one; a
// run as fast as a medal's time earns it.

#include <gtest/gtest.h>

#include "game/LevelFile.h"
#include "game/LevelOrder.h"
#include "records/AuthorRun.h"
#include "records/Medals.h"

namespace {

MedalLine line(float gold, float silver, float bronze)
{
    return {gold, silver, bronze, 12};
}

} // namespace

// Gold, silver and bronze 10, 25 and 50 % slower than the author, rounded up to tenths of a
// second (6 steps), so they read as a player says them.
TEST(Medals, FollowTheAuthorTimeInWholeTenths)
{
    const struct {
        long author;
        long gold, silver, bronze;
    } cases[] = {
        {7243, 7968, 9054, 10866}, // the village's 2:00.73: 2:12.80, 2:30.90, 3:01.10
        {600, 660, 750, 900},      // 10 s: 11, 12.5, 15
        {30, 36, 42, 48},          // half a second: each still slower than the one above
        {1, 6, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author);
        const MedalTimes times = medalTimesFromAuthor(c.author);
        EXPECT_EQ(times.author, c.author);
        EXPECT_EQ(times.gold, c.gold);
        EXPECT_EQ(times.silver, c.silver);
        EXPECT_EQ(times.bronze, c.bronze);
        EXPECT_EQ(times.gold % 6, 0);
        EXPECT_GT(times.gold, times.author);
        EXPECT_EQ(times.offered(), 4);
    }
    EXPECT_FALSE(medalTimesFromAuthor(0).any()) << "no author run, no medals line: no medals";
    EXPECT_EQ(medalTimesFromAuthor(0).offered(), 0);
}

// Equal to a medal's time earns it; a step slower earns the one below.
TEST(Medals, ARunEarnsTheBestMedalItIsAsFastAs)
{
    const MedalTimes times = medalTimesFromAuthor(600); // 660, 750, 900
    const struct {
        long steps;
        Medal medal;
        Medal next;
    } cases[] = {
        {1, Medal::Author, Medal::None},      {600, Medal::Author, Medal::None},
        {601, Medal::Gold, Medal::Author},    {660, Medal::Gold, Medal::Author},
        {661, Medal::Silver, Medal::Gold},    {750, Medal::Silver, Medal::Gold},
        {900, Medal::Bronze, Medal::Silver},  {901, Medal::None, Medal::Bronze},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(medalFor(c.steps, times), c.medal);
        EXPECT_EQ(nextMedal(c.medal, times), c.next);
    }
    EXPECT_EQ(medalFor(1, MedalTimes{}), Medal::None);
    EXPECT_EQ(nextMedal(Medal::None, MedalTimes{}), Medal::None);
}

// A level's own line sets the three (in seconds); without an author run there is no author medal;
// a gold no slower than the author time cannot be right and gives way to the author's medals.
TEST(Medals, ALevelsOwnLineIsCheckedAgainstTheAuthorTime)
{
    std::string problem;
    MedalTimes times = medalTimesOf(line(31.5f, 40.0f, 52.0f), 1800, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(times.gold, 1890);
    EXPECT_EQ(times.silver, 2400);
    EXPECT_EQ(times.bronze, 3120);
    EXPECT_EQ(times.author, 1800);

    times = medalTimesOf(line(31.5f, 40.0f, 52.0f), 0, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(times.offered(), 3);
    EXPECT_EQ(medalFor(1, times), Medal::Gold) << "no author medal without an author time";
    EXPECT_EQ(nextMedal(Medal::Gold, times), Medal::None);

    times = medalTimesOf(line(30.0f, 40.0f, 52.0f), 1800, problem);
    EXPECT_EQ(problem, "GOLD 0:30.00 is not slower than the author time 0:30.00; the medals follow the author time");
    EXPECT_EQ(times.gold, medalTimesFromAuthor(1800).gold);

    times = medalTimesOf(MedalLine{}, 1800, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(times.bronze, medalTimesFromAuthor(1800).bronze) << "no line: the author time's medals";
}

TEST(Medals, WordsReadBack)
{
    for (Medal medal : {Medal::None, Medal::Bronze, Medal::Silver, Medal::Gold, Medal::Author}) {
        Medal read = Medal::Gold;
        EXPECT_TRUE(medalFromWord(medalWord(medal), read)) << medalWord(medal);
        EXPECT_EQ(read, medal);
    }
    Medal read = Medal::None;
    EXPECT_FALSE(medalFromWord("Gold", read));
    EXPECT_FALSE(medalFromWord("", read));
}

// Every level of the order offers all four medals, and a level's own medal line (where it has one)
// is slower than its author's run.
TEST(Medals, EveryShippedLevelOffersFour)
{
    for (const std::string& name : readLevelOrder(kLevelOrderPath)) {
        SCOPED_TRACE(name);
        LevelPlan plan;
        std::string error;
        ASSERT_TRUE(LevelFile::read(LevelFile::pathFor(name), plan, error)) << error;
        AuthorRun run;
        ASSERT_TRUE(readAuthorRun(plan.path, run));
        std::string problem;
        const MedalTimes times = medalTimesOf(plan.medals, run.steps, problem);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(times.offered(), kMedalsPerLevel);
    }
}
