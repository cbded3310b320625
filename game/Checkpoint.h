#pragma once
// A checkpoint: a lantern on a post that a rabbit lights by touching it. Once a level has a lit
// one, a fall or the last heart lost puts the rabbit back at the last lit lantern instead of
// ending the game. It has no body: the touch is a box test once a fixed step, as a carrot's is,
// so a recording and its replay light the same lanterns at the same steps.

#include <memory>
#include <vector>

#include "game/GameObject.h"

class Geometry;
class Material;

// The touch box around the post, from its foot up: a rabbit walking past touches it.
inline constexpr glm::vec3 kCheckpointHalfExtents{2.0f, 5.0f, 2.0f};

class Checkpoint : public GameObject {
public:
    Checkpoint();

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override; // the post's foot
    glm::vec3 getPosition() override;

    // Whether a body of the given half extents at centre overlaps the touch box.
    bool touches(const glm::vec3& centre, const glm::vec3& halfExtents) const;
    // Where a rabbit put back here stands: its body's centre, at the post's foot.
    glm::vec3 rabbitPlace() const;

    bool lit() const { return lit_; }
    // Lit or dark: the lantern's colour follows.
    void setLit(bool lit);

    // What the rabbit had when it lit this lantern, given back when it returns here.
    std::vector<bool> carrotsCollected; // in the order of the level's carrots
    bool hadHat = false;

private:
    glm::vec3 foot_{0.0f};
    bool lit_ = false;
    std::shared_ptr<Material> lanternMaterial_;
    std::shared_ptr<Geometry> post_;
    std::shared_ptr<Geometry> lantern_;
};
