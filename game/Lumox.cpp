/*
 * Ties the rabbit's physics box to its two models, its animation clips and its sounds. In a frame
 * the models are first moved onto the body, then the clip is chosen from the walking flag, the
 * body's vertical speed and a ground probe, then the shown model is drawn; draw() makes the sounds
 * last, update() makes none. The order matters because getPosition() reads the hatless model, not
 * the body. returnTo() and restart() move only the body, so the reported position lags until the
 * next sync.
 */
#include "game/Lumox.h"

#include <algorithm>

#include <cstdio>
#include <vector>

#include "audio/Audio.h"
#include "physics/Physics.h"
#include "render/Animation.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"

Lumox::Lumox(glm::vec3 start) : startPosition(start)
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
    pose.p = startPosition;
    body->setGlobalPose(pose, true);
    body->lockAngularAxes();
    loadClips();
}

void Lumox::loadClips()
{
    // The walk is the model's own animation; the other clips come from files made for its rig.
    // Each file is read (and a bad one named) even when there is no walk to blend them with.
    struct ClipFile {
        LumoxClip clip;
        const char* path;
        bool loops;
    };
    const ClipFile files[] = {{LumoxClip::Idle, "assets/models/hase_idle.dae", true},
                              {LumoxClip::Jump, "assets/models/hase_jump.dae", true},
                              {LumoxClip::Fall, "assets/models/hase_fall.dae", true},
                              {LumoxClip::Land, "assets/models/hase_land.dae", false}};
    std::vector<std::vector<Animation>> clips;
    for (const ClipFile& file : files)
        clips.push_back(importAnimationClips(file.path));
    if (model->animations.empty())
        return; // nothing to blend: the model keeps its own first animation, if any

    const int walk = animator.addClip(model->animations.front(), true);
    // Every slot starts as the walk, so a clip whose file has no animation still has a valid
    // number to play.
    clipNumbers_.fill(walk);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].empty()) {
            std::printf("%s has no animation; the rabbit walks in its place\n", files[i].path);
            continue;
        }
        clipNumbers_[static_cast<std::size_t>(files[i].clip)] = animator.addClip(clips[i].front(), files[i].loops);
    }
    animator.play(clipNumbers_[static_cast<std::size_t>(animationState.clip())]);
    model->setPoseSource(&animator.pose());
    modelWithHat->setPoseSource(&animator.pose());
}

void Lumox::animateClips(float dt)
{
    // Without a walk animation loadClips() added no clips, so there is nothing to play and
    // animationState stays as it was.
    if (animator.clipCount() == 0)
        return;
    LumoxMotion motion;
    // The probe is given the model's reported position, so syncToBody() has to run first in the
    // frame.
    motion.grounded = groundProbe(getPosition(), body);
    motion.walking = animate;
    motion.verticalSpeed = body->getLinearVelocity().y;
    animator.play(clipNumbers_[static_cast<std::size_t>(animationState.update(motion, dt))]);
    animator.advance(dt);
}

void Lumox::syncToBody()
{
    const glm::vec3 p = body->getGlobalPose().p;
    // A body centre at y 18 puts the models at 15, the bottom of the box; getPosition() then
    // reports 13.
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
    // The walk clip restarts whenever the rabbit starts walking; its clock is the animator's.
    motion.walking = animate && animator.clipCount() > 0 && animationState.clip() == LumoxClip::Walk;
    motion.onGround = groundProbe(getPosition(), body);
    motion.verticalSpeed = body->getLinearVelocity().y;
    motion.walkClockMs = animator.clockMs();
    // Without a walk animation walkLoopMs stays 0, which stands for no walk cycle.
    if (!model->animations.empty())
        motion.walkLoopMs = animationLoopMs(model->animations.front());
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
    animateClips(dt);
    if (draw)
        drawShownModel(dt);
}

void Lumox::draw(float dt)
{
    syncToBody();
    animateClips(dt);
    drawShownModel(dt);
    // Comes after animateClips(), which sets the clip and the clock that the footsteps are timed
    // by.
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

// The velocity is zeroed so that a fall does not go on from the new place. hasHat and lost are
// left for the caller.
void Lumox::returnTo(glm::vec3 place)
{
    removeActorFromWorld(body);
    Transform pose;
    pose.p = place;
    body->setGlobalPose(pose, true);
    body->setLinearVelocity(glm::vec3(0.0f));
    lives = kLumoxLives;
    physicsScene->addActor(*body);
}

// Unlike returnTo(), this clears lost, without which takeHit() would go on refusing hits, and
// leaves the velocity alone.
void Lumox::restart()
{
    removeActorFromWorld(body);
    Transform pose;
    pose.p = startPosition;
    body->setGlobalPose(pose, true);
    hasHat = false;
    lives = kLumoxLives;
    lost = false;
    physicsScene->addActor(*body);
}

bool Lumox::takeHit(float damage)
{
    if (lost || lives <= 0.0f)
        return false;
    // With 3 lives, a damage of 1 leaves 2 and a damage of 5 leaves 0; both return true, and the
    // next hit at 0 returns false. Reaching 0 does not set lost here.
    lives = std::max(0.0f, lives - damage);
    return true;
}
