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
    // walking runs its walk cycle by dt milliseconds; opacity is how much of its colour covers what
    // is behind it (nothing is drawn at 0).
    void draw(const glm::vec3& feet, float facing, bool walking, float dt, float opacity);

private:
    std::shared_ptr<Geometry> model;
};

// How much of the ghost's colour covers what is behind it.
inline constexpr float kGhostOpacity = 0.45f;
// A ghost this close to the player (units across the ground between their feet, a rabbit's width)
// fades, and is gone within kGhostGoneWithin: at a level's start the author's ghost would stand
// inside the rabbit, its ears poking out.
inline constexpr float kGhostFadesWithin = 2.0f;
inline constexpr float kGhostGoneWithin = 0.5f;

// The opacity of a ghost whose feet are distance away from the player's, across the ground.
float ghostOpacityAt(float distance);
