#pragma once
// What the physics sources share among themselves; nothing outside physics/ includes this.

#include <memory>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>

#include "physics/Physics.h"

struct PhysicsSceneImpl;

struct RigidActorImpl {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body; // mass 0 for statics; its user pointer is the RigidActor
    PhysicsSceneImpl* scene = nullptr; // the scene the body is in, if any
    float mass = 0.0f;                        // 0 for statics
};

struct PhysicsSceneImpl {
    btDefaultCollisionConfiguration collisionConfiguration;
    btCollisionDispatcher dispatcher{&collisionConfiguration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfiguration};
    std::unordered_set<RigidActor*> actors; // the actors in this scene
    bool resultsPending = false;            // a step ran and its contacts are not collected yet
};

namespace physics_local {

// Every actor created and not yet freed. Never destroyed, so a game object destroyed at exit can
// still ask whether its pointer is live.
std::unordered_set<RigidActor*>& liveActors();

// The list behind contactPairs, likewise never destroyed.
std::list<ContactPair>& pairList();

RigidActor* actorOf(const btCollisionObject* object);

// Wakes every dynamic body that has a contact manifold with `body`.
void wakeTouching(btDiscreteDynamicsWorld& world, const btCollisionObject* body);

// Where the segment a-b (t from 0 at a to 1 at b), in a box's own frame, meets the closed box of
// half extents h: enter and leave are the t of its way in and out (enter 0 when a lies inside),
// enterAxis the axis of the face it comes in through (-1 when a lies inside).
struct SegmentClip {
    bool meets = false;
    float enter = 0.0f;
    float leave = 1.0f;
    int enterAxis = -1;
};
SegmentClip clipSegmentToBox(const btVector3& a, const btVector3& b, const btVector3& h);

// Erases every pair that holds `actor` on either side; compares pointers only.
void dropPairsOf(const RigidActor* actor);

} // namespace physics_local
