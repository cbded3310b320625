// Which clip the rabbit shows for its motion, and the snowman's throw lean: rules that need no
// window.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/LumoxAnimation.h"
#include "game/ThrowMotion.h"

namespace {

// Steps two time-driven animations by hand at 60 frames a second. LumoxAnimation picks a clip from
// ground contact, walking and vertical speed, and remembers the flight so that a landing can
// follow it; ThrowMotion turns the time since and until a throw into a lean. Both keep state
// between updates, so the order and number of frames fed in matter.
constexpr float kFrameMs = 1000.0f / 60.0f;

// Lets a failed comparison print a clip's name instead of a bare number.
const char* nameOf(LumoxClip clip)
{
    switch (clip) {
    case LumoxClip::Walk: return "walk";
    case LumoxClip::Idle: return "idle";
    case LumoxClip::Jump: return "jump";
    case LumoxClip::Fall: return "fall";
    case LumoxClip::Land: return "land";
    }
    return "?";
}

TEST(LumoxAnimation, PicksTheClipForEachStateOfMotion)
{
    struct Case {
        const char* what;
        LumoxMotion motion;
        LumoxClip clip;
    };
    // On the ground the vertical speed separates a jump from rest: 12 counts as jumping, 1.5 does
    // not. In the air a speed of 0 is already a fall.
    const Case cases[] = {
        {"standing", {true, false, 0.0f}, LumoxClip::Idle},
        {"walking", {true, true, 0.0f}, LumoxClip::Walk},
        {"just jumped, the probe still touching", {true, false, 12.0f}, LumoxClip::Jump},
        {"rising", {false, false, 5.0f}, LumoxClip::Jump},
        {"rising while walking", {false, true, 5.0f}, LumoxClip::Jump},
        {"at the top", {false, false, 0.0f}, LumoxClip::Fall},
        {"sinking", {false, true, -6.0f}, LumoxClip::Fall},
        {"resting on a slope of the probe's reach", {true, false, 1.5f}, LumoxClip::Idle},
    };
    for (const Case& c : cases) {
        LumoxAnimation animation; // from standing
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        EXPECT_EQ(nameOf(animation.update(c.motion, kFrameMs)), std::string(nameOf(c.clip))) << c.what;
    }
}

TEST(LumoxAnimation, LandsForAMomentAfterARealFlightOnly)
{
    LumoxAnimation animation;
    // A jump: 60 frames in the air, then the ground.
    for (int i = 0; i < 60; ++i)
        animation.update({false, false, 6.0f - 0.2f * static_cast<float>(i)}, kFrameMs);
    std::vector<LumoxClip> after;
    for (int i = 0; i < 30; ++i)
        after.push_back(animation.update({true, true, 0.0f}, kFrameMs));
    const auto landFrames = std::count(after.begin(), after.end(), LumoxClip::Land);
    EXPECT_EQ(after.front(), LumoxClip::Land);
    // The squash can only end on a frame boundary, so its length may be off by one frame; the 0.01
    // covers float rounding.
    EXPECT_NEAR(static_cast<float>(landFrames) * kFrameMs, kLandMs, kFrameMs + 0.01f);
    EXPECT_EQ(after.back(), LumoxClip::Walk) << "walking on once the squash is over";

    // Stepping down a terrace edge: three frames off the ground.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(animation.update({false, true, -1.0f}, kFrameMs), LumoxClip::Fall);
    EXPECT_EQ(animation.update({true, true, 0.0f}, kFrameMs), LumoxClip::Walk) << "no squash for a step";

    // Jumping again during a squash leaves it at once.
    for (int i = 0; i < 30; ++i)
        animation.update({false, false, -3.0f}, kFrameMs);
    EXPECT_EQ(animation.update({true, false, 0.0f}, kFrameMs), LumoxClip::Land);
    // The ground flag is still true here, so the upward speed alone has to end the squash.
    EXPECT_EQ(animation.update({true, false, 12.0f}, kFrameMs), LumoxClip::Jump);
}

TEST(ThrowMotion, WindsUpThenFlingsAndNeverJumps)
{
    // A snowman throwing every 1000 ms at a player in range, 5 s of frames.
    ThrowMotion motion;
    float throwTimer = 0.0f;
    bool thrown = false;
    float previous = 0.0f;
    float largestStep = 0.0f;
    float leastBeforeThrow = 0.0f;
    float mostAfterThrow = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        throwTimer += kFrameMs;
        const bool throws = throwTimer >= 1000.0f;
        if (throws) {
            // Read before update(), while lean() still holds the last frame of the wind-up; after
            // the timer's reset the fling would begin.
            leastBeforeThrow = std::min(leastBeforeThrow, motion.lean());
            throwTimer = 0.0f;
            thrown = true;
        }
        const float lean = motion.update(kFrameMs, throwTimer, 1000.0f - throwTimer, thrown, true);
        // Without the thrown check the first 200 ms would count, though nothing has been thrown
        // yet.
        if (thrown && throwTimer < 200.0f)
            mostAfterThrow = std::max(mostAfterThrow, lean);
        largestStep = std::max(largestStep, std::fabs(lean - previous));
        previous = lean;
    }
    EXPECT_LT(leastBeforeThrow, 0.7f * kWindUpLean) << "leaning back before each throw";
    EXPECT_GT(mostAfterThrow, 0.6f * kFlingLean) << "leaning forward after each throw";
    EXPECT_LT(largestStep, 0.15f) << "radians in one frame";

    // Out of range it straightens up and stays so.
    for (int frame = 0; frame < 60; ++frame)
        motion.update(kFrameMs, 500.0f + 16.0f * static_cast<float>(frame), 0.0f, true, false);
    // A second out of range is enough to settle, even with the time to the next throw given as 0.
    EXPECT_NEAR(motion.lean(), 0.0f, 1e-3f);
}

} // namespace
