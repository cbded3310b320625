#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "physics/Physics.h"

namespace {

// Stands for a hat still registered in the scene list at exit: a static whose destructor takes
// its actor out of the world. Defined in this file, it is constructed before the physics
// library's statics (linked after it) and so destroyed after them, the worst order.
struct ExitHat {
    RigidActor* actor = nullptr;
    ~ExitHat()
    {
        if (!actor)
            return;
        removeActorFromWorld(actor);
        std::fprintf(stderr, "hat removed at exit\n");
    }
};

ExitHat exitHat;

// Builds a world with a ball resting on the hat's cube, so the hat has recorded pairs.
void worldWithAHatInContact()
{
    initPhysics();
    RigidStatic* hat = createStaticBox(1.0f, 1.0f, 1.0f);
    physicsScene->addActor(*hat);
    hat->setGlobalPose(Transform{glm::vec3(0.0f, 10.0f, 0.0f)});
    RigidDynamic* ball = createDynamicBox(1.0f, 1.0f, 1.0f);
    physicsScene->addActor(*ball);
    ball->setGlobalPose(Transform{glm::vec3(0.0f, 11.5f, 0.0f)});
    for (int i = 0; i < 3; ++i) {
        clearContacts();
        physicsScene->simulate(kPhysicsStepSeconds);
        physicsScene->fetchResults(true);
    }
    if (!isInContact(hat, ball))
        std::abort();
    exitHat.actor = hat;
}

TEST(PhysicsExitOrder, HatDestroyedAfterShutdownTouchesNothingReleased)
{
    EXPECT_EXIT(
        {
            worldWithAHatInContact();
            shutdownPhysics(); // frees the hat's actor; the hat object lives on
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "hat removed at exit");
}

TEST(PhysicsExitOrder, HatDestroyedAtExitWithoutShutdownFindsThePairListIntact)
{
    EXPECT_EXIT(
        {
            worldWithAHatInContact();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "hat removed at exit");
}

TEST(PhysicsExitOrder, CallsWithActorsFreedByShutdownAreHarmless)
{
    initPhysics();
    RigidDynamic* ball = createDynamicBox(1.0f, 1.0f, 1.0f);
    physicsScene->addActor(*ball);
    clearContacts();
    physicsScene->simulate(kPhysicsStepSeconds);
    physicsScene->fetchResults(true);
    shutdownPhysics();
    EXPECT_TRUE(contactPairs.empty());
    removeActorFromWorld(ball); // only the pointer's value is used
    releaseActor(ball);
    EXPECT_FALSE(isInContact(ball, nullptr));
    clearContacts();
}

} // namespace
