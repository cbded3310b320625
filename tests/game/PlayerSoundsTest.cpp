// When the rabbit's footsteps and landings sound, frame by frame.

#include <vector>

#include <gtest/gtest.h>

#include "game/PlayerSounds.h"

namespace {

// Frames of 30 ms never end exactly on a touch-down (every 333.3 ms), so each crossing is clear.
constexpr float kFrameMs = 30.0f;
constexpr float kLoopMs = 1000.0f * 16.0f / 24.0f; // the rabbit's walk: 16 frames at 24 a second

// Frames (0-based) at which a step sounds over frames frames of walking with the given ground.
std::vector<int> stepFrames(int frames, bool walking, bool onGround, float startClockMs = 0.0f)
{
    PlayerSounds sounds;
    PlayerMotion motion;
    motion.walkLoopMs = kLoopMs;
    motion.walkClockMs = startClockMs;
    sounds.update(motion);
    std::vector<int> steps;
    for (int frame = 0; frame < frames; ++frame) {
        motion.walking = walking;
        motion.onGround = onGround;
        if (walking)
            motion.walkClockMs += kFrameMs;
        if (sounds.update(motion).step)
            steps.push_back(frame);
    }
    return steps;
}

float landing(float lastSpeed, float speed)
{
    PlayerSounds sounds;
    PlayerMotion motion;
    motion.verticalSpeed = lastSpeed;
    sounds.update(motion);
    motion.verticalSpeed = speed;
    return sounds.update(motion).landingGain;
}

} // namespace

// Two steps per loop of the walk cycle, each on the frame where the clock passes a foot's
// touch-down (0 and half a loop), so the sound keeps in step with the drawn animation.
TEST(PlayerSounds, StepsFollowTheWalkCycleOnTheGround)
{
    // A step every 333.3 ms: the clock passes 333.3 on frame 11 (360 ms), 666.7 on frame 22.
    EXPECT_EQ(stepFrames(80, true, true), (std::vector<int>{11, 22, 33, 44, 55, 66, 77}));
    // Starting mid-cycle, the first step comes at the next touch-down, not at once.
    EXPECT_EQ(stepFrames(20, true, true, 300.0f), (std::vector<int>{1, 12}));
    EXPECT_TRUE(stepFrames(80, true, false).empty()); // walking in the air
    EXPECT_TRUE(stepFrames(80, false, true).empty()); // standing
}

TEST(PlayerSounds, NoStepsWithoutAWalkCycle)
{
    PlayerSounds sounds;
    PlayerMotion motion;
    motion.walking = true;
    motion.onGround = true;
    for (int frame = 0; frame < 100; ++frame) {
        motion.walkClockMs += kFrameMs;
        EXPECT_FALSE(sounds.update(motion).step);
    }
}

struct LandingCase {
    float lastSpeed; // vertical speed in the frame before, units per second
    float speed;     // and now
    float gain;      // 0: no landing
};

class PlayerLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(PlayerLanding, LoudnessFollowsTheFall)
{
    EXPECT_FLOAT_EQ(landing(GetParam().lastSpeed, GetParam().speed), GetParam().gain)
        << GetParam().lastSpeed << " -> " << GetParam().speed;
}

INSTANTIATE_TEST_SUITE_P(
    Falls, PlayerLanding,
    ::testing::Values(LandingCase{-12.0f, 0.0f, 0.6f},   // back from a jump
                      LandingCase{-15.7f, -0.2f, 0.785f}, // the drop at the start of the game
                      LandingCase{-30.0f, 0.0f, 1.0f},   // loudest
                      LandingCase{-4.0f, 0.0f, 0.2f},    // a low ledge: quietest that sounds
                      LandingCase{-2.0f, 0.0f, 0.0f},    // too soft to hear
                      LandingCase{-12.0f, -12.2f, 0.0f}, // still falling
                      LandingCase{-12.0f, -5.0f, 0.0f},  // slowed, not stopped
                      LandingCase{0.5f, -0.3f, 0.0f},    // the top of a jump
                      LandingCase{0.0f, 12.0f, 0.0f}));  // taking off
