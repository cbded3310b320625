/*
 * Moves a castle model and its two static boxes as one: setPosition gives all three the same
 * point, so the tower's box reaches 17.5 above it and the platform's 1.5. getActor hands out the
 * platform alone.
 */
#include "game/Castle.h"

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

Castle::Castle()
{
    model = importModel("assets/models/castle.dae");
    platformActor = addStaticBox(kCastlePlatformHalfExtents);
    towerActor = addStaticBox(kCastleTowerHalfExtents);
}

void Castle::draw(float)
{
    model->draw(true, false, 0.0f);
}

void Castle::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(platformActor, position);
    placeActor(towerActor, position);
}

glm::vec3 Castle::getPosition()
{
    return model->getPosition();
}

RigidActor* Castle::getActor()
{
    return platformActor;
}
