#include "game/Snowball.h"

#include "audio/Audio.h"
#include "game/Lumox.h"
#include "game/PropSupport.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

namespace {

int snowballs = 0;

} // namespace

int Snowball::inFlight()
{
    return snowballs;
}

Snowball::Snowball()
{
    ++snowballs;
    lifeTime = 0.0f;
    velocity = glm::vec3(0.0f);
    model = importModel("assets/models/snowball.dae");
    body = createDynamicBox(kSnowballHalfExtents.x, kSnowballHalfExtents.y, kSnowballHalfExtents.z);
    // The ball is put back on its line every frame; it only has to notice the player, not
    // shove it or anything it flies through.
    body->setContactResponse(false);
    physicsScene->addActor(*body);
}

Snowball::~Snowball()
{
    --snowballs;
    // Every throw makes a body; leaving spent ones in the world would grow it without bound.
    releaseActor(body);
}

void Snowball::draw(float dt)
{
    lifeTime += dt;
    if (lifeTime >= kSnowballLifeTimeMs)
        active = false;

    setPosition(model->getPosition() + velocity * (dt * kSnowballSpeed));
    model->draw(true, false, 0.0f);

    const auto player = findObject("Lumox");
    if (isInContact(body, player->getActor())) {
        auto* lumox = dynamic_cast<Lumox*>(player.get());
        if (lumox && lumox->takeHit(kSnowballDamage))
            playSoundAt(Sound::Hit, getPosition());
        active = false;
    }
}

void Snowball::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
    placeActor(body, position);
}

glm::vec3 Snowball::getPosition()
{
    return model->getPosition();
}
