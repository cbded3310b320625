#include "game/Santahat.h"

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

Santahat::Santahat()
{
    model = importModel("assets/models/chrismashat_cardboard.dae");
    actor = addStaticBox(kSantahatHalfExtents);
}

Santahat::~Santahat()
{
    // A picked-up hat must stop colliding and reporting contacts. Each restart makes a new hat,
    // so the old box is freed too rather than left to pile up until exit. Safe after the
    // physics shutdown: the actor is then already gone and this does nothing.
    releaseActor(actor);
}

void Santahat::draw(float)
{
    model->draw(true, false, 0.0f);
}

void Santahat::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(actor, position);
}

glm::vec3 Santahat::getPosition()
{
    return model->getPosition();
}

RigidActor* Santahat::getActor()
{
    return actor;
}
