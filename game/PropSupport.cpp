/*
 * Puts static boxes into the physics world and moves actors for the props.
 */
#include "game/PropSupport.h"

#include "physics/Physics.h"

RigidStatic* addStaticBox(glm::vec3 halfExtents)
{
    // createStaticBox takes full sizes: 7.5 becomes 15.
    RigidStatic* actor = createStaticBox(2.0f * halfExtents.x, 2.0f * halfExtents.y, 2.0f * halfExtents.z);
    physicsScene->addActor(*actor);
    return actor;
}

void placeActor(RigidActor* actor, glm::vec3 position)
{
    if (!actor)
        return;
    Transform pose;
    pose.p = position;
    actor->setGlobalPose(pose, true);
}
