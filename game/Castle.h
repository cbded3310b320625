#pragma once
// The castle on the east side: a model over two invisible static boxes sharing its position,
// a flat platform (Santa stands on it) and a tall central tower.

#include <memory>

#include "game/GameObject.h"

class Geometry;
class RigidStatic;

class Castle : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    RigidStatic* platformActor = nullptr; // owned by the physics scene
    RigidStatic* towerActor = nullptr;

    Castle();

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;
};

// Half extents: the platform is 43 x 3 x 43, the tower 15 x 35 x 15.
inline constexpr glm::vec3 kCastlePlatformHalfExtents{21.5f, 1.5f, 21.5f};
inline constexpr glm::vec3 kCastleTowerHalfExtents{7.5f, 17.5f, 7.5f};
