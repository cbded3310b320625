#pragma once
// Santa's hat, lying in the village on a small solid box. Touching the box picks the hat up
// (the frame pass marks it inactive); once destroyed it takes its box out of the world.

#include <memory>

#include "game/GameObject.h"
#include "game/SolidShapes.h"

class Geometry;
class RigidStatic;

inline constexpr glm::vec3 kSantahatStartPosition{-220.0f, 25.0f, 0.0f};

class Santahat : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    RigidStatic* actor = nullptr; // owned by the physics scene until this hat goes

    Santahat();
    ~Santahat() override;
    Santahat(const Santahat&) = delete;
    Santahat& operator=(const Santahat&) = delete;

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;

    // Whether a box of the given half extents at centre touches the hat's box. The world may stop
    // a walking rabbit a hair short of the box, inside the collision margin, without reporting a
    // contact: that counts as a touch as well.
    bool touchedBy(const glm::vec3& centre, const glm::vec3& halfExtents);
};
