/*
 * Shows an imported model that does not animate and gives it a static box to collide with;
 * setPosition moves both, while getPosition asks the model alone.
 */
#include "game/ModelProp.h"

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

ModelProp::ModelProp(const std::string& modelPath, glm::vec3 boxHalfExtents)
{
    model = importModel(modelPath);
    actor = addStaticBox(boxHalfExtents);
}

void ModelProp::draw(float)
{
    model->draw(true, false, 0.0f);
}

void ModelProp::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(actor, position);
}

glm::vec3 ModelProp::getPosition()
{
    return model->getPosition();
}

RigidActor* ModelProp::getActor()
{
    return actor;
}
