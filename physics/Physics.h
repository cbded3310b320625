#pragma once
// The game's rigid-body world. Game code sees only this header; the engine behind it
// (Bullet) stays inside physics/.
//
// Every shape is a box; the ground plane y = 0 is the top face of a slab far wider than the
// level. Poses are a position and, in this game, always the identity rotation.

#include <cstddef>
#include <list>
#include <memory>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

struct Transform {
    glm::vec3 p{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f}; // w, x, y, z: identity
};

struct RigidActorImpl;

// A body in the world. Actors belong to the world: game objects keep raw pointers.
class RigidActor {
public:
    virtual ~RigidActor();
    RigidActor(const RigidActor&) = delete;
    RigidActor& operator=(const RigidActor&) = delete;

    Transform getGlobalPose() const;
    void setGlobalPose(const Transform& pose, bool autowake = true);
    bool isDynamic() const;

    RigidActorImpl& impl() { return *impl_; }
    const RigidActorImpl& impl() const { return *impl_; }

protected:
    explicit RigidActor(std::unique_ptr<RigidActorImpl> impl);

private:
    std::unique_ptr<RigidActorImpl> impl_;
};

class RigidStatic : public RigidActor {
public:
    explicit RigidStatic(std::unique_ptr<RigidActorImpl> impl);
};

class RigidDynamic : public RigidActor {
public:
    explicit RigidDynamic(std::unique_ptr<RigidActorImpl> impl);

    glm::vec3 getLinearVelocity() const;
    void setLinearVelocity(const glm::vec3& v, bool autowake = true);
    float getMass() const;
    // Locks rotation about all three axes: the body stays upright whatever hits it.
    void lockAngularAxes();
    // A body without contact response still reports its touches but pushes nothing.
    void setContactResponse(bool on);
};

struct PhysicsSceneImpl;

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void addActor(RigidActor& actor);
    void removeActor(RigidActor& actor, bool wakeOnLostTouch = true);
    // Exactly one step of dt seconds; contacts are recorded into contactPairs.
    void simulate(float dt);
    void fetchResults(bool block);
    std::size_t actorCount() const;

    PhysicsSceneImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsSceneImpl> impl_;
};

// Friction and restitution shared by every shape.
struct PhysicsMaterial {
    float staticFriction;
    float dynamicFriction;
    float restitution;
};

extern PhysicsScene* physicsScene;       // null before initPhysics and after shutdownPhysics
extern PhysicsMaterial* defaultMaterial;
extern RigidStatic* groundPlane;

constexpr float kPhysicsStepSeconds = 1.0f / 60.0f;

void initPhysics();
void shutdownPhysics();
// A new, empty world with only the ground plane, for a new level: every actor is freed (game
// objects must be gone first), nothing is printed. A no-op before initPhysics.
void restartPhysicsWorld();

// Half extents; density 10. The caller places it and adds it to physicsScene.
RigidDynamic* createDynamicBox(float hx, float hy, float hz);
// Full sizes; the box is centred on the actor's position. The caller adds it to physicsScene.
RigidStatic* createStaticBox(float w, float h, float d);

using ContactPair = std::pair<RigidActor*, RigidActor*>;
// The pairs of actors that touched during the most recent step. A reference to a list that is
// never destroyed: game objects destroyed at exit (after shutdownPhysics, in any static
// destruction order) may still purge it through removeActorFromWorld.
extern std::list<ContactPair>& contactPairs;

void clearContacts();
bool isInContact(const RigidActor* a, const RigidActor* b);
// Takes the actor out of physicsScene (a no-op on the world once physicsScene is null) and drops
// its pairs. The actor itself lives on until releaseActor or shutdownPhysics.
void removeActorFromWorld(RigidActor* actor);
// Removes the actor from the world, drops its pairs and frees it. For bodies the game discards
// while running (spent snowballs). A no-op for null and for actors already freed by
// shutdownPhysics, so destructors that run at exit may call it.
void releaseActor(RigidActor* actor);

// True when the 0.5-long downward segment starting 1.1 above playerPosition (the player's
// reported position) touches any body but the player's own, including from inside a box.
bool groundProbe(const glm::vec3& playerPosition, const RigidActor* playerBody);

// The first face of the level's fixed geometry (static boxes, the ground plane included) that a
// segment enters. Moving bodies (the player, snowballs) are not seen, and a box that holds the
// segment's start is passed through.
struct RayHit {
    bool hit = false;
    float fraction = 0.0f;    // along the segment: 0 at its start, 1 at its end
    glm::vec3 position{0.0f}; // where it enters
    glm::vec3 normal{0.0f};   // of the face it enters, pointing out of the box
};
RayHit castRayStatic(const glm::vec3& from, const glm::vec3& to);
