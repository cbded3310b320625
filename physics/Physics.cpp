#include <cmath>
#include <cstdio>
#include <vector>

#include "physics/PhysicsLocal.h"

PhysicsScene* physicsScene = nullptr;
PhysicsMaterial* defaultMaterial = nullptr;
RigidStatic* groundPlane = nullptr;

namespace {

constexpr float kBoxDensity = 10.0f;
// The ground "plane" y = 0 is the top face of a slab far wider than the village. Bullet's plane
// shape meets a box with one contact point at a time: a box landing on it sinks in and spins.
// Box against box gives the full face contact, as on the snow blocks.
const btVector3 kGroundHalfExtents(4096.0f, 64.0f, 4096.0f);
constexpr PhysicsMaterial kMaterial{0.3f, 0.3f, 0.1f};
// A little angular damping, so that a spinning box settles.
constexpr float kAngularDamping = 0.05f;

const PhysicsMaterial& material()
{
    return defaultMaterial ? *defaultMaterial : kMaterial;
}

// Bullet combines two bodies' friction and restitution by multiplying them, while the game has
// one material for every pair of shapes. Each body gets the square root, so that any two bodies
// meet with exactly the material's values.
void applyMaterial(btRigidBody& body)
{
    body.setFriction(std::sqrt(material().dynamicFriction));
    body.setRestitution(std::sqrt(material().restitution));
}

std::unique_ptr<RigidActorImpl> makeBody(std::unique_ptr<btCollisionShape> shape, float mass)
{
    auto impl = std::make_unique<RigidActorImpl>();
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f)
        shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_angularDamping = mass > 0.0f ? kAngularDamping : 0.0f;
    impl->body = std::make_unique<btRigidBody>(info);
    applyMaterial(*impl->body);
    impl->shape = std::move(shape);
    impl->mass = mass;
    return impl;
}

} // namespace

namespace {

void openWorld()
{
    // The game runs without a visual-debugger peer: nothing connects or listens.
    physicsScene = new PhysicsScene();
    defaultMaterial = new PhysicsMaterial(kMaterial);
    auto slab = std::make_unique<btBoxShape>(kGroundHalfExtents);
    groundPlane = new RigidStatic(makeBody(std::move(slab), 0.0f));
    groundPlane->setGlobalPose(Transform{glm::vec3(0.0f, -kGroundHalfExtents.y(), 0.0f)});
    physicsScene->addActor(*groundPlane);
}

void closeWorld()
{
    // The scene first (its world, broadphase, dispatcher and solver), then the actors and the
    // material that outlive a scene.
    delete physicsScene;
    physicsScene = nullptr;

    std::unordered_set<RigidActor*>& live = physics_local::liveActors();
    const std::vector<RigidActor*> actors(live.begin(), live.end());
    for (RigidActor* actor : actors)
        delete actor; // each one leaves the registry itself
    groundPlane = nullptr;
    delete defaultMaterial;
    defaultMaterial = nullptr;
    // Every pair pointed at a freed actor.
    physics_local::pairList().clear();
}

} // namespace

void initPhysics()
{
    std::printf("PhysX opened\n");
    std::fflush(stdout);
    if (physicsScene)
        return; // already running
    openWorld();
}

void shutdownPhysics()
{
    closeWorld();
    std::printf("PhysX closed\n");
    std::fflush(stdout);
}

void restartPhysicsWorld()
{
    if (!physicsScene)
        return;
    closeWorld();
    openWorld();
}

RigidDynamic* createDynamicBox(float hx, float hy, float hz)
{
    // Bullet keeps the box's collision margin inside these extents, so the box is exactly this size.
    auto shape = std::make_unique<btBoxShape>(btVector3(hx, hy, hz));
    const float mass = kBoxDensity * (2.0f * hx) * (2.0f * hy) * (2.0f * hz);
    return new RigidDynamic(makeBody(std::move(shape), mass));
}

RigidStatic* createStaticBox(float w, float h, float d)
{
    auto shape = std::make_unique<btBoxShape>(btVector3(0.5f * w, 0.5f * h, 0.5f * d));
    return new RigidStatic(makeBody(std::move(shape), 0.0f));
}

void releaseActor(RigidActor* actor)
{
    // Only the pointer's value is looked at until it is known to be live.
    if (!actor || !physics_local::liveActors().contains(actor))
        return;
    delete actor; // leaves its scene, drops its pairs and the registry
}

namespace physics_local {

std::unordered_set<RigidActor*>& liveActors()
{
    static auto* actors = new std::unordered_set<RigidActor*>();
    return *actors;
}

} // namespace physics_local
