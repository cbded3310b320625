#include "game/Santahat.h"

#include <cmath>

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

namespace {

// More than the world's collision margin (0.04), much less than anything a player could see.
constexpr float kTouchTolerance = 0.1f;

} // namespace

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

bool Santahat::touchedBy(const glm::vec3& centre, const glm::vec3& halfExtents)
{
    const glm::vec3 at = getPosition();
    const glm::vec3 reach = halfExtents + kSantahatHalfExtents + glm::vec3(kTouchTolerance);
    return std::fabs(centre.x - at.x) <= reach.x && std::fabs(centre.y - at.y) <= reach.y &&
           std::fabs(centre.z - at.z) <= reach.z;
}
