#include <algorithm>

#include "physics/PhysicsLocal.h"

std::list<ContactPair>& contactPairs = physics_local::pairList();

namespace {

constexpr float kProbeStartAbove = 1.1f; // above the player's reported position
constexpr float kProbeLength = 0.5f;

bool segmentTouches(const btCollisionObject& object, const btVector3& a, const btVector3& b)
{
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3 localA = toLocal * a;
    const btVector3 localB = toLocal * b;
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false; // every body of the game is a box
    const auto* box = static_cast<const btBoxShape*>(shape);
    // Bullet's rayTest misses a segment that starts inside a box or on its surface; the player
    // standing on a block has the probe's start 0.9 deep inside it, so the test here is its own.
    return physics_local::clipSegmentToBox(localA, localB, box->getHalfExtentsWithMargin()).meets;
}

class ProbeCandidates : public btBroadphaseAabbCallback {
public:
    ProbeCandidates(const btVector3& a, const btVector3& b, const RigidActor* excluded)
        : a_(a), b_(b), excluded_(excluded)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!hit && physics_local::actorOf(object) != excluded_)
            hit = segmentTouches(*object, a_, b_);
        return true;
    }

    bool hit = false;

private:
    btVector3 a_;
    btVector3 b_;
    const RigidActor* excluded_;
};

} // namespace

void clearContacts()
{
    physics_local::pairList().clear();
}

bool isInContact(const RigidActor* a, const RigidActor* b)
{
    for (const ContactPair& pair : physics_local::pairList()) {
        if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a))
            return true;
    }
    return false;
}

void removeActorFromWorld(RigidActor* actor)
{
    // After shutdownPhysics the actor may already be freed: only its pointer value is used then.
    if (physicsScene && actor && physics_local::liveActors().contains(actor))
        physicsScene->removeActor(*actor, true);
    physics_local::dropPairsOf(actor);
}

bool groundProbe(const glm::vec3& playerPosition, const RigidActor* playerBody)
{
    if (!physicsScene)
        return false;
    const btVector3 start(playerPosition.x, playerPosition.y + kProbeStartAbove, playerPosition.z);
    const btVector3 end = start - btVector3(0.0f, kProbeLength, 0.0f);
    // Broadphase bounds are current: teleports refresh them in setGlobalPose.
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    ProbeCandidates candidates(start, end, playerBody);
    physicsScene->impl().broadphase.aabbTest(end - slack, start + slack, candidates);
    return candidates.hit;
}

namespace physics_local {

std::list<ContactPair>& pairList()
{
    static auto* pairs = new std::list<ContactPair>();
    return *pairs;
}

RigidActor* actorOf(const btCollisionObject* object)
{
    return static_cast<RigidActor*>(object->getUserPointer());
}

void wakeTouching(btDiscreteDynamicsWorld& world, const btCollisionObject* body)
{
    btDispatcher& dispatcher = *world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == body)
            other = manifold->getBody1();
        else if (manifold->getBody1() == body)
            other = manifold->getBody0();
        // Forcing activation on a static body would make the solver treat it as moving.
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void dropPairsOf(const RigidActor* actor)
{
    physics_local::pairList().remove_if(
        [actor](const ContactPair& pair) { return pair.first == actor || pair.second == actor; });
}

} // namespace physics_local
