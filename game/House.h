#pragma once
// A village house: its model over one invisible static box of 8.2 x 12 x 8.2.

#include <memory>

#include "game/GameObject.h"

class Geometry;
class RigidStatic;

class House : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    RigidStatic* actor = nullptr; // owned by the physics scene

    House();

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;
};

inline constexpr glm::vec3 kHouseHalfExtents{4.1f, 6.0f, 4.1f};
