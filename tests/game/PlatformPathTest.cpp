// Where a moving platform is after a number of fixed steps: back and forth, round a loop, and
// exactly where the count says after hours of steps.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/PlatformPath.h"

namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_LE(glm::length(actual - expected), 1e-3f)
        << what << ": " << actual.x << "," << actual.y << "," << actual.z;
}

} // namespace

TEST(PlatformPath, BackAndForthAlongItsLegs)
{
    // 60 units there in two legs at 6 a second: 10 s there, 10 s back.
    const PlatformPath path({{0, 1, 0}, {0, 1, -40}, {20, 1, -40}}, 6.0f, false);
    EXPECT_DOUBLE_EQ(path.roundLength(), 120.0);
    const struct {
        long step;
        glm::vec3 at;
        const char* what;
    } cases[] = {
        {0, {0, 1, 0}, "the first point at the start"},
        {-5, {0, 1, 0}, "before the start"},
        {60, {0, 1, -6}, "one second along the first leg"},
        {400, {0, 1, -40}, "the corner"},
        {500, {10, 1, -40}, "the second leg"},
        {600, {20, 1, -40}, "the far end"},
        {660, {14, 1, -40}, "on the way back"},
        {1140, {0, 1, -6}, "a second before it is home"},
        {1200, {0, 1, 0}, "home again"},
        {1260, {0, 1, -6}, "and out again"},
    };
    for (const auto& c : cases)
        expectNear(path.at(c.step), c.at, c.what);
}

TEST(PlatformPath, ALoopGoesOnFromItsLastPointToItsFirst)
{
    // A square of 10 a side at 5 a second: 8 s round.
    const PlatformPath path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, 5.0f, true);
    EXPECT_DOUBLE_EQ(path.roundLength(), 40.0);
    expectNear(path.at(120), {10, 0, 0}, "the second corner");
    expectNear(path.at(300), {5, 0, 10}, "the third leg");
    expectNear(path.at(420), {0, 0, 5}, "the closing leg");
    expectNear(path.at(480), {0, 0, 0}, "round once");
    expectNear(path.at(540), {5, 0, 0}, "and on");
}

// The place comes from the step count alone: after ten hours of steps it is where the same phase
// of the first round put it, which a sum of small moves would not keep.
TEST(PlatformPath, ExactAfterHoursOfSteps)
{
    const PlatformPath path({{-36, 2, -40}, {24, 2, -40}}, 6.0f, false);
    const long round = 1200; // 120 units at 6 a second, in steps
    const long hours = 10L * 3600L * 60L;
    const long later = hours - hours % round + 437;
    EXPECT_EQ(path.at(later), path.at(437));
}
