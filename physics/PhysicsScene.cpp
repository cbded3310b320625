#include "physics/PhysicsLocal.h"

namespace {

const btVector3 kGravity(0.0f, -9.81f, 0.0f);

// Appends one pair per manifold whose bodies actually touch. The manifold also keeps points
// that are merely within the contact-breaking margin (positive distance), and empty manifolds
// for pairs whose bounds overlap: neither is a touch. A sleeping pair keeps its manifold and
// points, so a resting contact is reported in every step.
void recordContacts(btDispatcher& dispatcher)
{
    std::list<ContactPair>& pairs = physics_local::pairList();
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int j = 0; j < manifold->getNumContacts() && !touching; ++j)
            touching = manifold->getContactPoint(j).getDistance() <= 0.0f;
        if (!touching)
            continue;
        RigidActor* first = physics_local::actorOf(manifold->getBody0());
        RigidActor* second = physics_local::actorOf(manifold->getBody1());
        if (first && second)
            pairs.emplace_back(first, second);
    }
}

} // namespace

PhysicsScene::PhysicsScene() : impl_(std::make_unique<PhysicsSceneImpl>())
{
    impl_->world.setGravity(kGravity);
    // Moving bodies refresh their bounds every step; teleported ones refresh theirs in
    // setGlobalPose, so the ~150 static boxes need not be visited each step.
    impl_->world.setForceUpdateAllAabbs(false);
}

PhysicsScene::~PhysicsScene()
{
    for (RigidActor* actor : impl_->actors) {
        impl_->world.removeRigidBody(actor->impl().body.get());
        actor->impl().scene = nullptr;
    }
}

void PhysicsScene::addActor(RigidActor& actor)
{
    RigidActorImpl& a = actor.impl();
    if (a.scene)
        return; // already in a scene
    // Adding resets a dynamic body's gravity to the world's, which is the only gravity we use.
    impl_->world.addRigidBody(a.body.get());
    a.scene = impl_.get();
    impl_->actors.insert(&actor);
    if (actor.isDynamic())
        a.body->activate(true);
}

void PhysicsScene::removeActor(RigidActor& actor, bool wakeOnLostTouch)
{
    RigidActorImpl& a = actor.impl();
    if (a.scene != impl_.get())
        return;
    if (wakeOnLostTouch)
        physics_local::wakeTouching(impl_->world, a.body.get());
    // Also destroys the body's broadphase pairs and their manifolds.
    impl_->world.removeRigidBody(a.body.get());
    a.scene = nullptr;
    impl_->actors.erase(&actor);
}

void PhysicsScene::simulate(float dt)
{
    // No sub-steps and no interpolation: exactly one step of dt.
    impl_->world.stepSimulation(dt, 0);
    impl_->resultsPending = true;
}

void PhysicsScene::fetchResults(bool /*block*/)
{
    // The step ran to completion inside simulate; only its contacts are left to collect.
    if (!impl_->resultsPending)
        return;
    impl_->resultsPending = false;
    recordContacts(impl_->dispatcher);
}

std::size_t PhysicsScene::actorCount() const
{
    return impl_->actors.size();
}
