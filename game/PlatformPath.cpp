#include "game/PlatformPath.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "physics/Physics.h"

namespace {

// The physics' fixed step, counted exactly: float seconds a step would let the phase drift by a
// little every round.
constexpr double kStepsPerSecond = 60.0;
static_assert(kPhysicsStepSeconds == 1.0f / 60.0f);

} // namespace

PlatformPath::PlatformPath(std::vector<glm::vec3> points, float speed, bool loop)
    : points_(std::move(points)), speed_(speed), loop_(loop)
{
    if (loop_ && !points_.empty())
        points_.push_back(points_.front());
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        startsAt_.push_back(length);
        length += static_cast<double>(glm::length(points_[i + 1] - points_[i]));
    }
    roundLength_ = loop_ ? length : 2.0 * length;
}

glm::vec3 PlatformPath::at(long steps) const
{
    if (points_.empty())
        return glm::vec3(0.0f);
    if (!(roundLength_ > 0.0) || steps <= 0)
        return points_.front();
    // In doubles from the step count every time: no error piles up over a long run.
    double along = std::fmod(static_cast<double>(steps) * speed_ / kStepsPerSecond, roundLength_);
    const double oneWay = loop_ ? roundLength_ : roundLength_ / 2.0;
    if (along > oneWay)
        along = roundLength_ - along; // on the way back
    std::size_t leg = startsAt_.size() - 1;
    while (leg > 0 && startsAt_[leg] > along)
        --leg;
    const glm::dvec3 from(points_[leg]);
    const glm::dvec3 to(points_[leg + 1]);
    const double legLength = glm::length(to - from);
    const double t = legLength > 0.0 ? std::fmin((along - startsAt_[leg]) / legLength, 1.0) : 0.0;
    return glm::vec3(from + (to - from) * t);
}
