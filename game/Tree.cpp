#include "game/Tree.h"

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

Tree::Tree()
{
    model = importModel("assets/models/tree_cardboard.dae");
    actor = addStaticBox(kTreeHalfExtents);
}

void Tree::draw(float)
{
    model->draw(true, false, 0.0f);
}

void Tree::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(actor, position);
}

glm::vec3 Tree::getPosition()
{
    return model->getPosition();
}

RigidActor* Tree::getActor()
{
    return actor;
}
