#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace {

// The player's reported position for a body centred at `centre`.
glm::vec3 reported(glm::vec3 centre)
{
    return centre - glm::vec3(0.0f, kReportedBelowCentre, 0.0f);
}

TEST_F(PhysicsWorld, ProbeIsTrueForThePlayerStandingOnABlock)
{
    // A 4-high block and the castle platform: the probe starts 0.9 inside the box under the feet.
    struct Case {
        glm::vec3 size, centre;
    };
    const Case cases[] = {{{100, 4, 100}, {0, 1, -200}}, {{43, 3, 43}, {155, 32.5f, -174}},
                          {{8.2f, 12, 8.2f}, {-210, 18, -45}}};
    for (const Case& c : cases) {
        RigidStatic* ground = block(c.size.x, c.size.y, c.size.z, c.centre);
        const float top = c.centre.y + 0.5f * c.size.y;
        RigidDynamic* body = player({c.centre.x, top + 4.0f, c.centre.z});
        steps(120);
        ASSERT_NEAR(position(body).y, top + 3.0f, 0.05f);
        EXPECT_TRUE(groundProbe(reported(position(body)), body)) << "block top " << top;
        releaseActor(body);
        releaseActor(ground);
    }
}

TEST_F(PhysicsWorld, ProbeIsTrueForThePlayerStandingOnTheGroundPlane)
{
    RigidDynamic* body = player({10.0f, 4.0f, 10.0f});
    steps(120);
    ASSERT_TRUE(isInContact(body, groundPlane));
    EXPECT_TRUE(groundProbe(reported(position(body)), body));
}

TEST_F(PhysicsWorld, ProbeSeesOnlyTheSegmentFromPointNineToOnePointFourBelowTheBox)
{
    // The player's box bottom held `gap` above the top (y 3) of a 4-high block.
    block(100.0f, 4.0f, 100.0f, {0.0f, 1.0f, 0.0f});
    RigidDynamic* body = player({0.0f, 40.0f, 0.0f});
    struct Case {
        float gap;
        bool grounded;
    };
    const Case cases[] = {{0.0f, true},   {0.5f, true},  {0.9f, true},  {1.39f, true},
                          {1.41f, false}, {1.5f, false}, {5.0f, false}};
    for (const Case& c : cases) {
        const glm::vec3 centre(0.0f, 3.0f + c.gap + 3.0f, 0.0f);
        body->setGlobalPose(PhysicsWorld::at(centre.x, centre.y, centre.z));
        EXPECT_EQ(groundProbe(reported(centre), body), c.grounded) << "gap " << c.gap;
    }
}

TEST_F(PhysicsWorld, ProbeHitsWhenItStartsInsideABox)
{
    // The hat's cube swallows the whole segment; a thin board holds only its start.
    RigidStatic* hat = block(1.0f, 1.0f, 1.0f, {20.0f, 30.0f, 0.0f});
    (void)hat;
    EXPECT_TRUE(groundProbe({20.0f, 30.0f - 1.1f + 0.2f, 0.0f}, nullptr));
    block(4.0f, 0.2f, 4.0f, {-20.0f, 30.0f, 0.0f}); // y 29.9 to 30.1
    EXPECT_TRUE(groundProbe({-20.0f, 30.0f - 1.1f, 0.0f}, nullptr));
    EXPECT_TRUE(groundProbe({-20.0f, 30.55f - 1.1f, 0.0f}, nullptr));  // the end in the board
    EXPECT_FALSE(groundProbe({-20.0f, 30.65f - 1.1f, 0.0f}, nullptr)); // all of it above
}

TEST_F(PhysicsWorld, ProbeCountsDynamicBodiesButNeverThePlayersOwn)
{
    RigidDynamic* body = player({0.0f, 40.0f, 0.0f});
    RigidDynamic* ball = snowball({0.0f, 30.0f, 0.0f}); // top at 31
    // The segment from 32.1 down to 31.6 misses the ball; from 31.3 down it reaches into it.
    EXPECT_FALSE(groundProbe({0.0f, 31.0f, 0.0f}, body));
    EXPECT_TRUE(groundProbe({0.0f, 30.2f, 0.0f}, body));
    EXPECT_FALSE(groundProbe({0.0f, 30.2f, 0.0f}, ball)); // now the ball is the excluded body
    // A segment through the player's own box does not count.
    EXPECT_FALSE(groundProbe({0.0f, 38.0f, 0.0f}, body));
    EXPECT_TRUE(groundProbe({0.0f, 38.0f, 0.0f}, nullptr));
}

TEST_F(PhysicsWorld, ProbeFollowsBodiesTeleportedSinceTheLastStep)
{
    RigidStatic* ground = block(10.0f, 2.0f, 10.0f, {0.0f, 20.0f, 0.0f});
    RigidDynamic* ball = snowball({50.0f, 20.0f, 0.0f});
    step();
    const glm::vec3 feet(0.0f, 20.0f - 1.1f, 0.0f); // probe start inside the block
    ASSERT_TRUE(groundProbe(feet, nullptr));
    ground->setGlobalPose(at(30.0f, 20.0f, 0.0f));
    EXPECT_FALSE(groundProbe(feet, nullptr));
    ball->setGlobalPose(at(0.0f, 18.8f, 0.0f));
    EXPECT_TRUE(groundProbe(feet, nullptr));
}

TEST(PhysicsLifecycle, ProbeIsFalseWithoutAWorld)
{
    EXPECT_EQ(physicsScene, nullptr);
    EXPECT_FALSE(groundProbe({0.0f, -3.0f, 0.0f}, nullptr));
}

} // namespace
