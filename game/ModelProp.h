#pragma once
// A prop that is an imported model over one invisible static box of its own size: the village's
// houses and trees. It never moves once the level has placed it.

#include <memory>
#include <string>

#include "game/GameObject.h"

class Geometry;
class RigidStatic;

class ModelProp : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    RigidStatic* actor = nullptr; // owned by the physics scene

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;

protected:
    ModelProp(const std::string& modelPath, glm::vec3 boxHalfExtents);
};
