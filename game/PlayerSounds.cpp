/*
 * Turns two successive frames of movement into sound cues, comparing the new clock and speed with
 * those kept from the previous call.
 */
#include "game/PlayerSounds.h"

#include <algorithm>
#include <cmath>

namespace {

bool footCameDown(const PlayerMotion& motion, float lastClockMs)
{
    if (!motion.walking || !motion.onGround || !(motion.walkLoopMs > 0.0f))
        return false;
    const float stepMs = motion.walkLoopMs / kStepsPerWalkLoop;
    // With an 800 ms loop a step is 400 ms: a clock going from 390 to 410 lifts the floor from 0
    // to 1.
    return std::floor(motion.walkClockMs / stepMs) > std::floor(lastClockMs / stepMs);
}

// The body falls fast in one frame and has stopped in the next: it hit the ground.
float landingGain(float lastSpeed, float speed)
{
    const float fall = -lastSpeed;
    if (fall < kMinLandingSpeed || speed < -kStoppedSpeed)
        return 0.0f;
    return std::clamp(fall / kLoudestLandingSpeed, kQuietestLandingGain, 1.0f);
}

} // namespace

PlayerSoundCues PlayerSounds::update(const PlayerMotion& motion)
{
    PlayerSoundCues cues;
    cues.step = footCameDown(motion, lastWalkClockMs);
    cues.landingGain = landingGain(lastVerticalSpeed, motion.verticalSpeed);
    // Stored only now, because both tests above need the previous frame's values.
    lastWalkClockMs = motion.walkClockMs;
    lastVerticalSpeed = motion.verticalSpeed;
    return cues;
}
