#include <algorithm>

#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace {

bool hasPairWith(const RigidActor* actor)
{
    return std::any_of(contactPairs.begin(), contactPairs.end(), [actor](const ContactPair& pair) {
        return pair.first == actor || pair.second == actor;
    });
}

TEST_F(PhysicsWorld, RestingContactIsReportedInEveryStepAsleepOrAwake)
{
    // 600 steps: Bullet puts a resting body to sleep after 2 s, and its pairs must stay reported.
    RigidStatic* ground = block(100.0f, 4.0f, 100.0f, {0.0f, 1.0f, 0.0f});
    RigidDynamic* body = player({0.0f, 6.0f, 0.0f});  // standing on the block's top
    RigidDynamic* ball = snowball({0.0f, 1.0f, 80.0f}); // lying on the ground plane
    for (int i = 0; i < 600; ++i) {
        step();
        ASSERT_TRUE(isInContact(body, ground)) << "step " << i;
        ASSERT_TRUE(isInContact(ball, groundPlane)) << "step " << i;
    }
    EXPECT_FALSE(isInContact(body, groundPlane));
    EXPECT_NEAR(position(body).y, 6.0f, 0.01f);
}

TEST_F(PhysicsWorld, IsInContactAnswersTheSameInBothOrders)
{
    RigidStatic* ground = block(20.0f, 2.0f, 20.0f, {0.0f, 1.0f, 0.0f});
    RigidDynamic* body = player({0.0f, 5.0f, 0.0f});
    RigidDynamic* ball = snowball({30.0f, 1.0f, 0.0f});
    RigidDynamic* high = snowball({0.0f, 30.0f, 30.0f});
    steps(20);
    ASSERT_FALSE(contactPairs.empty());
    for (const ContactPair& pair : contactPairs) {
        EXPECT_TRUE(isInContact(pair.first, pair.second));
        EXPECT_TRUE(isInContact(pair.second, pair.first));
    }
    const RigidActor* actors[] = {ground, body, ball, high, groundPlane};
    for (const RigidActor* a : actors)
        for (const RigidActor* b : actors)
            EXPECT_EQ(isInContact(a, b), isInContact(b, a));
    EXPECT_TRUE(isInContact(ball, groundPlane));
    EXPECT_FALSE(isInContact(high, groundPlane));
    EXPECT_FALSE(isInContact(body, ball));
}

TEST_F(PhysicsWorld, OnlyBodiesThatTouchArePaired)
{
    // A box held at a fixed height over a block each step: overlapping and touching at zero
    // distance are touches. A gap is not, even one so small that the engine keeps the contact
    // points of the touch before it (their distances turn positive).
    RigidStatic* ground = block(4.0f, 2.0f, 4.0f, {0.0f, 10.0f, 0.0f}); // top at 11
    RigidDynamic* ball = snowball({0.0f, 20.0f, 0.0f});
    struct Case {
        float gap;
        bool touching;
    };
    const Case cases[] = {{0.015f, false}, {-0.2f, true},   {-0.01f, true}, {0.0f, true},
                          {0.005f, false}, {-0.01f, true}, {0.015f, false}};
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            ball->setGlobalPose(at(0.0f, 12.0f + c.gap, 0.0f));
            ball->setLinearVelocity({0.0f, 0.0f, 0.0f});
            step();
            EXPECT_EQ(isInContact(ball, ground), c.touching) << "gap " << c.gap << ", step " << i;
        }
    }
}

TEST_F(PhysicsWorld, BodyWithoutContactResponseIsReportedButPushesNothing)
{
    block(100.0f, 4.0f, 100.0f, {0.0f, 1.0f, 0.0f});
    struct Case {
        bool response;
        bool pushes;
    };
    const Case cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        RigidDynamic* body = player({0.0f, 6.0f, 0.0f});
        steps(30);
        const glm::vec3 before = position(body);
        RigidDynamic* ball = snowball({1.5f, 6.0f, 0.0f}); // overlaps the player's side by 0.5
        ball->setContactResponse(c.response);
        int reported = 0;
        for (int i = 0; i < 20; ++i) {
            // The game teleports the ball along its line every frame.
            ball->setGlobalPose(at(before.x + 1.5f, before.y, before.z));
            step();
            reported += isInContact(ball, body) ? 1 : 0;
        }
        const float pushed = glm::length(position(body) - before);
        EXPECT_EQ(pushed > 0.05f, c.pushes) << "response " << c.response << ", moved " << pushed;
        if (!c.response) {
            EXPECT_EQ(reported, 20);
        }
        releaseActor(ball);
        releaseActor(body);
    }
}

TEST_F(PhysicsWorld, RemovedActorHasNoPairsUntilItIsSimulatedAgain)
{
    RigidStatic* ground = block(100.0f, 4.0f, 100.0f, {0.0f, 1.0f, 0.0f});
    RigidDynamic* body = player({0.0f, 6.0f, 0.0f});
    RigidDynamic* ball = snowball({0.0f, 4.0f, 20.0f});
    steps(30);
    ASSERT_TRUE(isInContact(body, ground));
    ASSERT_TRUE(isInContact(ball, ground));
    const std::size_t actors = physicsScene->actorCount();

    removeActorFromWorld(body);
    EXPECT_EQ(physicsScene->actorCount(), actors - 1);
    EXPECT_FALSE(hasPairWith(body));
    EXPECT_TRUE(isInContact(ball, ground)); // other pairs stay
    steps(5);
    EXPECT_FALSE(hasPairWith(body));

    // The restart puts the body back on its block.
    body->setGlobalPose(at(0.0f, 6.0f, 0.0f));
    physicsScene->addActor(*body);
    step();
    EXPECT_TRUE(isInContact(body, ground));
}

TEST_F(PhysicsWorld, RemovingAnActorTwiceOrOneNeverAddedChangesNothing)
{
    RigidDynamic* loose = createDynamicBox(1.0f, 1.0f, 1.0f);
    const std::size_t actors = physicsScene->actorCount();
    removeActorFromWorld(loose);
    removeActorFromWorld(nullptr);
    EXPECT_EQ(physicsScene->actorCount(), actors);
    RigidDynamic* ball = snowball({0.0f, 1.0f, 0.0f});
    step();
    removeActorFromWorld(ball);
    removeActorFromWorld(ball);
    EXPECT_EQ(physicsScene->actorCount(), actors);
}

TEST_F(PhysicsWorld, ReleasedActorLeavesTheSceneAndThePairList)
{
    RigidDynamic* ball = snowball({0.0f, 1.0f, 0.0f});
    step();
    ASSERT_TRUE(isInContact(ball, groundPlane));
    const std::size_t actors = physicsScene->actorCount();
    releaseActor(ball);
    EXPECT_EQ(physicsScene->actorCount(), actors - 1);
    EXPECT_FALSE(hasPairWith(ball));
    releaseActor(ball); // already freed: only the pointer value is looked at
    releaseActor(nullptr);
    step();
    EXPECT_TRUE(contactPairs.empty());
}

TEST_F(PhysicsWorld, ContactsAreCollectedOncePerStep)
{
    RigidDynamic* ball = snowball({0.0f, 1.0f, 0.0f});
    step();
    physicsScene->fetchResults(true); // no step ran since: nothing to add
    EXPECT_EQ(std::count(contactPairs.begin(), contactPairs.end(), ContactPair(ball, groundPlane)) +
                  std::count(contactPairs.begin(), contactPairs.end(), ContactPair(groundPlane, ball)),
              1);
    clearContacts();
    EXPECT_TRUE(contactPairs.empty());
    EXPECT_FALSE(isInContact(ball, groundPlane));
}

} // namespace
