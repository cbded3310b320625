/*
 * Picks a target lean from the throw timers and eases towards it.
 */
#include "game/ThrowMotion.h"

#include <algorithm>
#include <cmath>

float ThrowMotion::update(float dtMs, float throwTimerMs, float untilThrowMs, bool thrown, bool aiming)
{
    float target = 0.0f;
    if (thrown && throwTimerMs < kFlingMs)
        target = kFlingLean;
    else if (aiming && untilThrowMs <= kWindUpMs)
        target = kWindUpLean;
    const float dt = std::isfinite(dtMs) ? std::max(dtMs, 0.0f) : 0.0f;
    // A 60 ms frame closes about 63% of the gap, never overshooting.
    lean_ += (target - lean_) * (1.0f - std::exp(-dt / kLeanEaseMs));
    return lean_;
}
