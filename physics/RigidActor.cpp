/*
 * Ties each actor to a Bullet body: construction records the actor in the body's user pointer and
 * in the live set, and destruction takes it out of the scene, the contact pairs and that set.
 * Poses and velocities live in the body itself and are converted between glm and Bullet types on
 * the way.
 */
#include "physics/PhysicsLocal.h"

namespace {

btTransform toBullet(const Transform& pose)
{
    return btTransform(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w),
                       btVector3(pose.p.x, pose.p.y, pose.p.z));
}

} // namespace

RigidActor::RigidActor(std::unique_ptr<RigidActorImpl> impl) : impl_(std::move(impl))
{
    // The body keeps this address, so the actor must not move in memory while the body exists.
    impl_->body->setUserPointer(this);
    physics_local::liveActors().insert(this);
}

RigidActor::~RigidActor()
{
    // The world and the scene hold raw pointers, so both must let go before impl_ frees the body,
    // which happens after this destructor's own code.
    if (impl_->scene) {
        impl_->scene->world.removeRigidBody(impl_->body.get());
        impl_->scene->actors.erase(this);
        impl_->scene = nullptr;
    }
    physics_local::dropPairsOf(this);
    physics_local::liveActors().erase(this);
}

Transform RigidActor::getGlobalPose() const
{
    const btTransform& t = impl_->body->getWorldTransform();
    const btQuaternion r = t.getRotation();
    Transform pose;
    pose.p = glm::vec3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
    // glm::quat's constructor takes w first, while btQuaternion takes it last.
    pose.q = glm::quat(r.w(), r.x(), r.y(), r.z());
    return pose;
}

void RigidActor::setGlobalPose(const Transform& pose, bool autowake)
{
    btRigidBody& body = *impl_->body;
    // Sets the interpolation transform too, so the teleport is not blended with the old pose.
    body.setCenterOfMassTransform(toBullet(pose));
    if (!impl_->scene)
        return;
    // The broadphase bounds follow at once: the ground probe may ask before the next step, and
    // static bodies' bounds are not refreshed by the step.
    impl_->scene->world.updateSingleAabb(&body);
    if (autowake) {
        // A static body has no sleep to leave, but bodies resting on it do: without this, a
        // sleeping box would hang in place after its floor moved away.
        if (isDynamic())
            body.activate(true);
        else
            physics_local::wakeTouching(impl_->scene->world, &body);
    }
}

bool RigidActor::isDynamic() const
{
    return !impl_->body->isStaticObject();
}

RigidStatic::RigidStatic(std::unique_ptr<RigidActorImpl> impl) : RigidActor(std::move(impl)) {}

RigidDynamic::RigidDynamic(std::unique_ptr<RigidActorImpl> impl) : RigidActor(std::move(impl)) {}

glm::vec3 RigidDynamic::getLinearVelocity() const
{
    const btVector3& v = impl().body->getLinearVelocity();
    return glm::vec3(v.x(), v.y(), v.z());
}

void RigidDynamic::setLinearVelocity(const glm::vec3& v, bool autowake)
{
    btRigidBody& body = *impl().body;
    body.setLinearVelocity(btVector3(v.x, v.y, v.z));
    // A sleeping body ignores its velocity; a zero velocity leaves it asleep.
    if (autowake && (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f))
        body.activate(true);
}

float RigidDynamic::getMass() const
{
    return impl().mass;
}

void RigidDynamic::lockAngularAxes()
{
    btRigidBody& body = *impl().body;
    body.setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));
    // The zero factor only stops new spin from being added; spin the body already has would carry
    // on.
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
}

void RigidDynamic::setContactResponse(bool on)
{
    btRigidBody& body = *impl().body;
    // setCollisionFlags replaces the whole set, so the other bits, such as the static flag
    // isDynamic reads, are carried over. Without response, contacts are still detected but no
    // longer push.
    int flags = body.getCollisionFlags();
    if (on)
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
}
