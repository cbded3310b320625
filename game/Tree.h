#pragma once
// A tree: its model over one invisible static box of 15 x 28 x 15.

#include <memory>

#include "game/GameObject.h"

class Geometry;
class RigidStatic;

class Tree : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    RigidStatic* actor = nullptr; // owned by the physics scene

    Tree();

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;
};

inline constexpr glm::vec3 kTreeHalfExtents{7.5f, 14.0f, 7.5f};
