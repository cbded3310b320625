#pragma once
// The best run's rabbit, drawn see-through where that run was at the same step of its clock. It
// is only a picture: no body, no shadow, no sound, nothing the camera bumps into, and not in the
// scene registry.

#include <memory>

#include <glm/vec3.hpp>

class Geometry;

class Ghost {
public:
    // Imports its own copy of the rabbit. Needs the GL context.
    Ghost();
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // feet: where the model stands; facing: the model's turn about the vertical (radians);
    // walking runs its walk cycle by dt milliseconds.
    void draw(const glm::vec3& feet, float facing, bool walking, float dt);

private:
    std::shared_ptr<Geometry> model;
};

// How much of the ghost's colour covers what is behind it.
inline constexpr float kGhostOpacity = 0.45f;
