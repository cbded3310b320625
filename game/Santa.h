#pragma once
// Santa on the castle platform: always turned towards the player, hatless until the hat is
// delivered, then wearing it for good.

#include <memory>

#include "game/GameObject.h"

class Geometry;
class RigidStatic;

inline constexpr glm::vec3 kSantaHalfExtents{4.0f, 6.0f, 2.0f};

class Santa : public GameObject {
public:
    glm::vec3 hatModelPosition{0.0f}; // where the hatted model stands
    std::shared_ptr<Geometry> model;
    std::shared_ptr<Geometry> modelWithHat;
    RigidStatic* actor = nullptr; // owned by the physics scene
    bool hasHat = false;

    Santa();

    void draw(float dt) override;
    // Moves the hatless model and the box; the hatted model stands at hatModelPosition.
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;
};
