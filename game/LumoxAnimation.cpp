#include "game/LumoxAnimation.h"

#include <algorithm>
#include <cmath>

LumoxClip LumoxAnimation::update(const LumoxMotion& motion, float dtMs)
{
    const float dt = std::isfinite(dtMs) ? std::max(dtMs, 0.0f) : 0.0f;
    const bool airborne = !motion.grounded || motion.verticalSpeed > kTakeOffSpeed;
    if (airborne) {
        airborneMs_ += dt;
        landLeftMs_ = 0.0f;
        clip_ = motion.verticalSpeed > 0.0f ? LumoxClip::Jump : LumoxClip::Fall;
        return clip_;
    }

    // Touching down starts the squash; a step down a terrace edge is too short a flight for one.
    if (airborneMs_ >= kAirborneForLandMs)
        landLeftMs_ = kLandMs;
    else
        landLeftMs_ = std::max(landLeftMs_ - dt, 0.0f);
    airborneMs_ = 0.0f;

    if (landLeftMs_ > 0.0f) {
        clip_ = LumoxClip::Land;
        return clip_;
    }
    clip_ = motion.walking ? LumoxClip::Walk : LumoxClip::Idle;
    return clip_;
}
