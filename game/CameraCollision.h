#pragma once
// Keeps the player camera out of the level's boxes. Each frame the segment from the camera's
// target to where it wants to be is tested against the level; the camera comes in front of the
// first face it meets, a margin off it, at once, and when the way is clear again it eases back out
// instead of jumping.

#include <limits>

#include <glm/vec3.hpp>

// Kept between the camera and a face, measured at right angles to the face.
inline constexpr float kCameraWallMargin = 0.5f;
// Never nearer its target than this, however close the wall.
inline constexpr float kCameraMinDistance = 0.3f;
// Time constant of the way back out: about 95 % of it within 0.3 s.
inline constexpr float kCameraEaseOutMs = 100.0f;

class CameraCollision {
public:
    // The distance from target at which the camera stands this frame, along the direction to
    // wanted (its position for the full orbit distance). A wanted position at or behind the target
    // (orbit distance 0 or below) is left as it is. easeInPerMs bounds how fast it comes in
    // (units per millisecond; infinity: at once).
    float distanceFor(const glm::vec3& target, const glm::vec3& wanted, float dtMs,
                      float easeInPerMs = std::numeric_limits<float>::infinity());
    // Forgets the eased distance: the next frame starts from wherever the way is clear to.
    void reset() { shown_ = -1.0f; }

private:
    float shown_ = -1.0f; // below 0: none yet
};
