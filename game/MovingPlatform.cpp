#include "game/MovingPlatform.h"

#include <cmath>

#include "game/Lumox.h"
#include "physics/Physics.h"

namespace {

// Feet this close above or below the top count as standing on it (a step's fall is 0.16 at most
// at the speeds that matter, and the contact leaves a small gap).
constexpr float kStandingTolerance = 0.35f;

} // namespace

MovingPlatform::MovingPlatform(glm::vec3 size, PlatformPath path) : size_(size), path_(std::move(path))
{
    makeSnowBlock(*this, size.x, size.y, size.z);
    setPosition(path_.at(0));
}

bool MovingPlatform::carries(const glm::vec3& centre, const glm::vec3& halfExtents)
{
    const glm::vec3 at = getPosition();
    const float top = at.y + 0.5f * size_.y;
    const float feet = centre.y - halfExtents.y;
    return std::fabs(feet - top) <= kStandingTolerance && std::fabs(centre.x - at.x) < 0.5f * size_.x + halfExtents.x &&
           std::fabs(centre.z - at.z) < 0.5f * size_.z + halfExtents.z;
}

void MovingPlatform::moveTo(long steps, Lumox* rabbit)
{
    const glm::vec3 from = getPosition();
    const glm::vec3 to = path_.at(steps);
    if (rabbit && rabbit->body) {
        Transform pose = rabbit->body->getGlobalPose();
        if (carries(pose.p, kLumoxHalfExtents)) {
            pose.p += to - from;
            rabbit->body->setGlobalPose(pose);
        }
    }
    setPosition(to);
}
