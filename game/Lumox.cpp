#include "game/Lumox.h"

#include "audio/Audio.h"
#include "physics/Physics.h"
#include "render/Animation.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

Lumox::Lumox()
{
    model = importModel("assets/models/hase.dae");
    modelWithHat = importModel("assets/models/lumox_withhat_cardboard.dae");
    // The camera always looks at the rabbit; culling it would only ever be wrong.
    model->setCullable(false);
    modelWithHat->setCullable(false);
    hasHat = false;
    body = createDynamicBox(kLumoxHalfExtents.x, kLumoxHalfExtents.y, kLumoxHalfExtents.z);
    physicsScene->addActor(*body);
    lives = kLumoxLives;
    Transform pose;
    pose.p = kLumoxStartPosition;
    body->setGlobalPose(pose, true);
    body->lockAngularAxes();
}

void Lumox::syncToBody()
{
    const glm::vec3 p = body->getGlobalPose().p;
    const float y = static_cast<float>(p.y - kLumoxModelDrop);
    model->setPosition(p.x, y, p.z);
    modelWithHat->setPosition(p.x, y, p.z);
}

void Lumox::drawShownModel(float dt)
{
    (hasHat ? modelWithHat : model)->draw(true, animate, dt);
}

void Lumox::makeSounds()
{
    PlayerMotion motion;
    motion.walking = animate;
    motion.onGround = groundProbe(getPosition(), body);
    motion.verticalSpeed = body->getLinearVelocity().y;
    if (const Geometry* cycle = findAnimatedNode(*getModel())) {
        motion.walkClockMs = cycle->animationClock;
        motion.walkLoopMs = animationLoopMs(cycle->animations.front());
    }
    const PlayerSoundCues cues = sounds.update(motion);
    const glm::vec3 feet = model->getPosition();
    if (cues.step)
        playSoundAt(Sound::Step, feet);
    if (cues.landingGain > 0.0f)
        playSoundAt(Sound::Land, feet, cues.landingGain);
}

void Lumox::update(float dt, bool draw)
{
    syncToBody();
    if (draw)
        drawShownModel(dt);
}

void Lumox::draw(float dt)
{
    syncToBody();
    drawShownModel(dt);
    makeSounds();
}

void Lumox::setPosition(glm::vec3 position)
{
    model->setPosition(position.x, position.y, position.z);
}

glm::vec3 Lumox::getPosition()
{
    return model->getPosition() - kLumoxReportOffset;
}

RigidActor* Lumox::getActor()
{
    return body;
}

std::shared_ptr<Geometry> Lumox::getModel()
{
    return hasHat ? modelWithHat : model;
}

void Lumox::restart()
{
    removeActorFromWorld(body);
    Transform pose;
    pose.p = kLumoxStartPosition;
    body->setGlobalPose(pose, true);
    hasHat = false;
    lives = kLumoxLives;
    physicsScene->addActor(*body);
}
