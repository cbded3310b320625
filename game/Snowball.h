#pragma once
// A thrown snowball: flies in a straight line at constant speed, lives a few seconds and costs
// the player a life when its body touches the player's. The flight is scripted; the body only
// follows it, as a contact sensor.

#include <memory>

#include "game/GameObject.h"

class Geometry;
class RigidDynamic;

inline constexpr float kSnowballSpeed = 0.02f;      // units per millisecond
inline constexpr float kSnowballLifeTimeMs = 3000.0f;
inline constexpr float kSnowballDamage = 1.0f;      // lives per hit
inline constexpr glm::vec3 kSnowballHalfExtents{1.0f, 1.0f, 1.0f};
// At most this many snowballs fly at once: more than a rabbit could ever dodge, and a bound on
// what a crowd of snowmen costs (a body and a draw each). A snowman whose throw comes while this
// many fly waits for one to land.
inline constexpr int kMaxSnowballsInFlight = 64;

class Snowball : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    float lifeTime = 0.0f;          // ms
    glm::vec3 velocity{0.0f};       // unit direction of flight, set by the thrower
    RigidDynamic* body = nullptr;   // owned by the physics scene until this ball goes

    Snowball();
    ~Snowball() override;
    Snowball(const Snowball&) = delete;
    Snowball& operator=(const Snowball&) = delete;

    // Snowballs that exist now (thrown and not yet gone).
    static int inFlight();

    void draw(float dt) override;
    // Moves the model and teleports the body.
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
};
