#pragma once
// The castle on the east side: a model over two invisible static boxes sharing its position,
// a flat platform (Santa stands on it) and a tall central tower.

#include <memory>

#include "game/GameObject.h"
#include "game/SolidShapes.h"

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

