#pragma once
// A carrot to collect, off the way to the hat: touched by the rabbit it is gone with a sound,
// and the HUD counts it. It has no body: the touch is a box test once a fixed step, so a
// recording and its replay collect the same carrots at the same steps.

#include <memory>

#include "game/GameObject.h"

class Geometry;

// The touch box around the carrot's centre.
inline constexpr glm::vec3 kCarrotHalfExtents{1.0f, 1.5f, 1.0f};

class Carrot : public GameObject {
public:
    std::shared_ptr<Geometry> model;
    bool collected = false; // drawn and touchable only until then; a restart brings it back

    Carrot();

    void draw(float dt) override;
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;

    // Whether a body of the given half extents at centre overlaps the touch box.
    bool touches(const glm::vec3& centre, const glm::vec3& halfExtents);

private:
    float turn_ = 0.0f; // radians; the carrot turns slowly where it hangs, for the eye only
};
