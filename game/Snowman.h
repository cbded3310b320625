#pragma once
// A snowman: stands still, keeps turning towards the player and, while the player is within
// range, throws a snowball at most once per throw interval. Has no body: the player walks
// through it.

#include <cstddef>
#include <memory>

#include "game/GameObject.h"
#include "game/ThrowMotion.h"

class Geometry;

inline constexpr float kThrowIntervalMs = 1000.0f;
inline constexpr float kThrowRange = 40.0f; // strictly less throws
inline constexpr glm::vec3 kThrowOffset{0.0f, 5.0f, 0.0f}; // above the model's position
// Only this many snowmen, the nearest to the rabbit, are drawn; the others still turn and throw.
// The village has eleven, the largest shipped level a few dozen; a level of thousands stays
// playable (drawing each costs as much as a house), and the ones left out are far away.
inline constexpr std::size_t kMaxDrawnSnowmen = 256;

class Snowman : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    float throwTimer = 0.0f; // ms since the last throw (or since construction)
    bool hasThrown = false;
    ThrowMotion throwMotion;

    Snowman();
    ~Snowman() override;
    Snowman(const Snowman&) = delete;
    Snowman& operator=(const Snowman&) = delete;

    void draw(float dt) override;
    // Moves the model only.
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;

    // Whether this snowman is among the kMaxDrawnSnowmen nearest to the rabbit in this pass.
    bool drawnThisPass();

private:
    std::size_t registryIndex_ = 0;
};
