/*
 * Draws one of two models, chosen by hasHat, over a single static box. Both models turn to the
 * player every frame, but setPosition moves just the hatless one and the box, so hatModelPosition
 * has to be set separately.
 */
#include "game/Santa.h"

#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

namespace {

// The models face along their own axis; a quarter turn lines them up with angleTowards.
constexpr float kQuarterTurn = 1.5707964f;

} // namespace

Santa::Santa()
{
    hatModelPosition = glm::vec3(0.0f);
    hasHat = false;
    model = importModel("assets/models/santa_cardboard.dae");
    modelWithHat = importModel("assets/models/santa_cardboard_withhat.dae");
    actor = addStaticBox(kSantaHalfExtents);
}

void Santa::draw(float)
{
    const auto player = findObject("Lumox");
    const float yaw = angleTowards(*this, *player);
    model->setRotation(yaw - kQuarterTurn, kModelVertical);
    modelWithHat->setRotation(yaw - kQuarterTurn, kModelVertical);
    if (hasHat) {
        // Applied at every hatted draw, so a changed hatModelPosition shows in the next one.
        modelWithHat->setPosition(hatModelPosition.x, hatModelPosition.y, hatModelPosition.z);
        modelWithHat->draw(true, false, 0.0f);
    } else {
        model->draw(true, false, 0.0f);
    }
}

void Santa::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(actor, position);
}

glm::vec3 Santa::getPosition()
{
    // The hatless model stays the reference even once the hat is on.
    return model->getPosition();
}

RigidActor* Santa::getActor()
{
    return actor;
}
