#include "game/CameraCollision.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "physics/Physics.h"

namespace {

// The distance along the segment that keeps `margin` off the face hit, at right angles to it; at
// grazing angles that is more than the margin itself, up to four times it.
float clearDistance(const RayHit& hit, const glm::vec3& direction, float length)
{
    const float facing = std::max(std::fabs(glm::dot(direction, hit.normal)), 0.25f);
    return std::max(hit.fraction * length - kCameraWallMargin / facing, kCameraMinDistance);
}

} // namespace

float CameraCollision::distanceFor(const glm::vec3& target, const glm::vec3& wanted, float dtMs, float easeInPerMs)
{
    const glm::vec3 offset = wanted - target;
    const float length = glm::length(offset);
    if (!(length > kCameraMinDistance)) {
        reset();
        return length;
    }
    const glm::vec3 direction = offset / length;
    // Reaching a little past the wanted spot keeps the margin there too.
    const RayHit hit = castRayStatic(target, wanted + direction * kCameraWallMargin);
    const float reach = length + kCameraWallMargin;
    const float allowed = hit.hit ? std::min(clearDistance(hit, direction, reach), length) : length;

    const float dt = std::isfinite(dtMs) ? std::max(dtMs, 0.0f) : 0.0f;
    if (shown_ < 0.0f || allowed <= shown_) {
        // In front of the wall: at once, or no faster than allowed.
        shown_ = std::isinf(easeInPerMs) || shown_ < 0.0f ? allowed : std::max(allowed, shown_ - easeInPerMs * dt);
    } else {
        shown_ += (allowed - shown_) * (1.0f - std::exp(-dt / kCameraEaseOutMs));
        // The last hundredth of a unit is not worth easing over for ever.
        if (allowed - shown_ < 0.01f)
            shown_ = allowed;
    }
    return shown_;
}
