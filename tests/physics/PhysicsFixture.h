#pragma once
// A running physics world for one test, with helpers that build the game's bodies.

#include <gtest/gtest.h>

#include "physics/Physics.h"
#include "tests/support/CaptureStdout.h"

// The player's reported position lies this far below its body's centre.
inline constexpr float kReportedBelowCentre = 5.0f;

class PhysicsWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureStdout quiet;
        initPhysics();
    }

    void TearDown() override
    {
        CaptureStdout quiet;
        shutdownPhysics();
    }

    // One fixed step as the main loop runs it.
    static void step()
    {
        clearContacts();
        physicsScene->simulate(kPhysicsStepSeconds);
        physicsScene->fetchResults(true);
    }

    static void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            step();
    }

    static Transform at(float x, float y, float z)
    {
        Transform pose;
        pose.p = glm::vec3(x, y, z);
        return pose;
    }

    // A snow block: full sizes, centred on the position.
    static RigidStatic* block(float w, float h, float d, glm::vec3 position)
    {
        RigidStatic* actor = createStaticBox(w, h, d);
        physicsScene->addActor(*actor);
        actor->setGlobalPose(at(position.x, position.y, position.z));
        return actor;
    }

    // The player's body: an upright 2 x 6 x 2 box.
    static RigidDynamic* player(glm::vec3 centre)
    {
        RigidDynamic* body = createDynamicBox(1.0f, 3.0f, 1.0f);
        physicsScene->addActor(*body);
        body->setGlobalPose(at(centre.x, centre.y, centre.z));
        body->lockAngularAxes();
        return body;
    }

    // A snowball's body: a 2 x 2 x 2 box.
    static RigidDynamic* snowball(glm::vec3 centre)
    {
        RigidDynamic* body = createDynamicBox(1.0f, 1.0f, 1.0f);
        physicsScene->addActor(*body);
        body->setGlobalPose(at(centre.x, centre.y, centre.z));
        return body;
    }

    static glm::vec3 position(const RigidActor* actor) { return actor->getGlobalPose().p; }
};
