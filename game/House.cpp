#include "game/House.h"

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

House::House()
{
    model = importModel("assets/models/house.dae");
    actor = addStaticBox(kHouseHalfExtents);
}

void House::draw(float)
{
    model->draw(true, false, 0.0f);
}

void House::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(actor, position);
}

glm::vec3 House::getPosition()
{
    return model->getPosition();
}

RigidActor* House::getActor()
{
    return actor;
}
