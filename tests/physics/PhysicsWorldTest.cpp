#include <cmath>

#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace {

constexpr float kGravity = 9.81f;

TEST(PhysicsLifecycle, InitAndShutdownPrintTheirLinesAndSetTheGlobals)
{
    CaptureStdout opened;
    initPhysics();
    EXPECT_EQ(opened.text(), "PhysX opened\n");
    ASSERT_NE(physicsScene, nullptr);
    ASSERT_NE(defaultMaterial, nullptr);
    ASSERT_NE(groundPlane, nullptr);
    EXPECT_FLOAT_EQ(defaultMaterial->staticFriction, 0.3f);
    EXPECT_FLOAT_EQ(defaultMaterial->dynamicFriction, 0.3f);
    EXPECT_FLOAT_EQ(defaultMaterial->restitution, 0.1f);
    EXPECT_FALSE(groundPlane->isDynamic());
    EXPECT_EQ(physicsScene->actorCount(), 1u); // the ground plane

    CaptureStdout closed;
    shutdownPhysics();
    EXPECT_EQ(closed.text(), "PhysX closed\n");
    EXPECT_EQ(physicsScene, nullptr);
    EXPECT_EQ(defaultMaterial, nullptr);
    EXPECT_EQ(groundPlane, nullptr);
}

TEST(PhysicsLifecycle, ShutdownFreesActorsInAndOutOfTheScene)
{
    // LeakSanitizer fails the process if any of these outlives shutdownPhysics.
    CaptureStdout quiet;
    initPhysics();
    RigidDynamic* inScene = createDynamicBox(1.0f, 1.0f, 1.0f);
    physicsScene->addActor(*inScene);
    createStaticBox(2.0f, 2.0f, 2.0f); // never added
    RigidDynamic* removed = createDynamicBox(1.0f, 3.0f, 1.0f);
    physicsScene->addActor(*removed);
    removeActorFromWorld(removed);
    EXPECT_EQ(physicsScene->actorCount(), 2u);
    shutdownPhysics();

    // A second run starts from an empty world.
    initPhysics();
    EXPECT_EQ(physicsScene->actorCount(), 1u);
    shutdownPhysics();
}

TEST_F(PhysicsWorld, BoxMassIsDensityTenTimesVolume)
{
    struct Case {
        float hx, hy, hz, mass;
    };
    const Case cases[] = {
        {1.0f, 3.0f, 1.0f, 240.0f}, // the player
        {1.0f, 1.0f, 1.0f, 80.0f},  // a snowball
        {0.5f, 0.5f, 0.5f, 10.0f},
        {2.0f, 0.5f, 1.5f, 120.0f},
    };
    for (const Case& c : cases) {
        RigidDynamic* body = createDynamicBox(c.hx, c.hy, c.hz);
        EXPECT_FLOAT_EQ(body->getMass(), c.mass) << c.hx << " " << c.hy << " " << c.hz;
        EXPECT_TRUE(body->isDynamic());
    }
}

TEST_F(PhysicsWorld, EachSimulateRunsExactlyOneStepOfOneSixtieth)
{
    RigidDynamic* body = snowball({0.0f, 50.0f, 0.0f});
    const float dt = kPhysicsStepSeconds;
    float expectedY = 50.0f;
    for (int n = 1; n <= 3; ++n) {
        step();
        // Semi-implicit Euler: the velocity first, then the position with the new velocity.
        expectedY -= kGravity * n * dt * dt;
        EXPECT_NEAR(body->getLinearVelocity().y, -kGravity * n * dt, 1e-5f) << "step " << n;
        EXPECT_NEAR(position(body).y, expectedY, 1e-4f) << "step " << n;
    }
}

TEST_F(PhysicsWorld, StaticBoxSpansItsFullSizeCentredOnItsPosition)
{
    // A 100 x 4 x 100 block at y 1 has its top at 3; boxes dropped on it near each edge land there.
    block(100.0f, 4.0f, 100.0f, {0.0f, 1.0f, 0.0f});
    RigidDynamic* inside = snowball({49.5f, 10.0f, -49.5f}); // overlaps the block's corner
    RigidDynamic* outside = snowball({51.5f, 10.0f, 0.0f});  // misses the block's x = 50 side
    steps(180);
    EXPECT_NEAR(position(inside).y, 3.0f + 1.0f, 0.05f);
    EXPECT_NEAR(position(outside).y, 1.0f, 0.05f); // on the ground plane
}

TEST_F(PhysicsWorld, DroppedPlayerRestsAtExactHeightAndStaysUpright)
{
    struct Case {
        glm::vec3 size;   // block, full sizes
        glm::vec3 centre; // block
        glm::vec3 offset; // player above the block's top centre
    };
    // Blocks of the village: a grid tile, a stair step, the castle platform, a house platform;
    // the last cases drop the player with its centre 0.5 from the edge, hanging over it.
    const Case cases[] = {
        {{100, 4, 100}, {0, 1, 200}, {0, 0, 0}},
        {{15, 2, 10}, {155, 5, -60}, {0, 0, 0}},
        {{43, 3, 43}, {155, 32.5f, -174}, {-10, 0, 0}},
        {{30, 2, 30}, {-180, 20, 0}, {3, 0, -4}},
        {{15, 2, 10}, {155, 10, -80}, {7.0f, 0, 0}},
        {{15, 2, 10}, {155, 15, -100}, {0, 0, -4.5f}},
    };
    for (const Case& c : cases) {
        RigidStatic* ground = block(c.size.x, c.size.y, c.size.z, c.centre);
        const float top = c.centre.y + 0.5f * c.size.y;
        const glm::vec3 start = c.centre + c.offset + glm::vec3(0.0f, 0.5f * c.size.y + 3.0f + 2.0f, 0.0f);
        RigidDynamic* body = player(start);
        steps(240);
        const Transform pose = body->getGlobalPose();
        EXPECT_NEAR(pose.p.y, top + 3.0f, 0.05f) << "block at " << c.centre.x << ", " << c.centre.y;
        EXPECT_NEAR(pose.p.x, start.x, 1e-3f);
        EXPECT_NEAR(pose.p.z, start.z, 1e-3f);
        EXPECT_NEAR(std::abs(pose.q.w), 1.0f, 1e-5f) << "the player box tipped";
        EXPECT_TRUE(isInContact(body, ground));
        releaseActor(body);
        releaseActor(ground);
    }
}

TEST_F(PhysicsWorld, BodyFallsOntoTheGroundPlaneAndStaysThere)
{
    RigidDynamic* body = snowball({5.0f, 6.0f, -5.0f});
    int firstTouch = -1;
    for (int i = 0; i < 300; ++i) {
        step();
        const bool touching = isInContact(body, groundPlane);
        if (touching && firstTouch < 0)
            firstTouch = i;
        if (firstTouch >= 0) {
            ASSERT_TRUE(touching) << "contact with the plane lost in step " << i;
        }
    }
    // Falling 5 units takes sqrt(2 * 5 / 9.81) s, about 61 steps.
    EXPECT_NEAR(firstTouch, 60, 2);
    EXPECT_NEAR(position(body).y, 1.0f, 0.01f);
    EXPECT_NEAR(position(body).x, 5.0f, 0.05f); // the bounce may shift it a little
    EXPECT_NEAR(position(body).z, -5.0f, 0.05f);
}

TEST_F(PhysicsWorld, OneMaterialOfFrictionPointThreeBetweenAnyTwoBodies)
{
    // A box sliding on the plane slows by friction * g; one sliding on a static block too.
    RigidStatic* slab = block(40.0f, 2.0f, 40.0f, {100.0f, 1.0f, 0.0f});
    (void)slab;
    RigidDynamic* onPlane = snowball({0.0f, 1.0f, 0.0f});
    RigidDynamic* onBlock = snowball({90.0f, 3.0f, 0.0f});
    steps(10);
    onPlane->setLinearVelocity({5.0f, 0.0f, 0.0f});
    onBlock->setLinearVelocity({5.0f, 0.0f, 0.0f});
    steps(30);
    const float expected = 5.0f - 0.3f * kGravity * 30.0f * kPhysicsStepSeconds;
    EXPECT_NEAR(onPlane->getLinearVelocity().x, expected, 0.05f);
    EXPECT_NEAR(onBlock->getLinearVelocity().x, expected, 0.05f);
}

TEST_F(PhysicsWorld, BounceKeepsAboutATenthOfTheImpactSpeed)
{
    RigidDynamic* body = snowball({0.0f, 6.0f, 0.0f});
    float impact = 0.0f;
    float rebound = 0.0f;
    for (int i = 0; i < 120 && impact == 0.0f; ++i) {
        const float before = body->getLinearVelocity().y;
        step();
        const float after = body->getLinearVelocity().y;
        if (after > before + 1.0f) { // a contact impulse, not gravity
            impact = -before;
            rebound = after;
        }
    }
    ASSERT_GT(impact, 9.0f);
    EXPECT_NEAR(rebound / impact, 0.1f, 0.02f);
}

TEST_F(PhysicsWorld, BodyKeepsGravityAfterBeingRemovedAndAddedAgain)
{
    RigidDynamic* body = player({0.0f, 18.0f, 0.0f});
    step();
    removeActorFromWorld(body);
    body->setGlobalPose(at(0.0f, 18.0f, 0.0f));
    body->setLinearVelocity({0.0f, 0.0f, 0.0f});
    physicsScene->addActor(*body);
    steps(6);
    EXPECT_NEAR(body->getLinearVelocity().y, -kGravity * 6.0f * kPhysicsStepSeconds, 1e-4f);
    EXPECT_LT(position(body).y, 18.0f);
}

TEST_F(PhysicsWorld, RemovingABlockWakesTheSleepingBodyOnIt)
{
    RigidStatic* ground = block(10.0f, 2.0f, 10.0f, {0.0f, 9.0f, 0.0f});
    RigidDynamic* body = player({0.0f, 14.0f, 0.0f});
    steps(400); // long enough to fall asleep
    ASSERT_NEAR(position(body).y, 13.0f, 0.05f);
    removeActorFromWorld(ground);
    steps(30);
    EXPECT_LT(position(body).y, 12.0f);
}

TEST_F(PhysicsWorld, TeleportedBodyKeepsItsVelocity)
{
    RigidDynamic* body = snowball({0.0f, 40.0f, 0.0f});
    body->setLinearVelocity({3.0f, 0.0f, 0.0f});
    body->setGlobalPose(at(10.0f, 40.0f, 0.0f));
    step();
    EXPECT_NEAR(position(body).x, 10.0f + 3.0f * kPhysicsStepSeconds, 1e-4f);
}

} // namespace
