// Crossfading between clips, on hand-made clips of one bone (no GL needed).

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "render/AnimationBlender.h"
#include "TurnAboutZ.h"

namespace {

// Plays hand-made clips through an AnimationBlender and reads back its weights and pose. A test
// adds clips, picks one with play, moves time with advance, then turns the bone's rotation back
// into an angle. That angle tells which clip is showing and how far along it is. The last test
// calls blendPoses directly, without a blender.
constexpr float kFrameMs = 1000.0f / 60.0f;
// One bone "b": over `seconds` (at 10 ticks a second) it turns about z from `from` to `to` radians
// and moves along x from 0 to `shift`.
Animation turn(float from, float to, float shift, float seconds = 1.0f)
{
    Animation clip;
    clip.ticksPerSecond = 10.0;
    clip.duration = 10.0 * seconds;
    Channel& c = clip.channels["b"];
    c.nodeName = "b";
    // Key times are in ticks like the duration, so a clip of 1 second has its last key at 10.
    const float end = static_cast<float>(clip.duration);
    c.positionKeys = {{0.0f, glm::vec3(0.0f)}, {end, glm::vec3(shift, 0.0f, 0.0f)}};
    c.rotationKeys = {{0.0f, aboutZ(from)}, {end, aboutZ(to)}};
    return clip;
}

// A turn by t about z has z = sin(t/2) and w = cos(t/2), so a quarter turn gives atan2 = pi/4,
// doubled to pi/2. This holds only for turns about z, and a quaternion of opposite sign reads 2 pi
// away.
float angleOf(const BonePose& bone)
{
    return 2.0f * std::atan2(bone.rotation.z, bone.rotation.w);
}

const BonePose& boneOf(const AnimationBlender& blender)
{
    return blender.bonePose().at("b");
}

TEST(AnimationBlender, FadesOverItsTimeWithWeightsAddingUpToOne)
{
    AnimationBlender blender;
    const int still = blender.addClip(turn(0.0f, 0.0f, 0.0f), true);
    // Both clips hold a constant angle, so the angle shown depends on the weights and not on the
    // clip times.
    const int turned = blender.addClip(turn(kHalfPi, kHalfPi, 0.0f), true);
    blender.play(still);
    EXPECT_FLOAT_EQ(blender.playingWeight(), 1.0f) << "the first clip needs no fade";
    blender.advance(kFrameMs);

    blender.play(turned);
    EXPECT_EQ(blender.playing(), turned);
    float previousWeight = 0.0f;
    float previousAngle = 0.0f;
    // Two frames past the fade check that the weight stays at 1 once it gets there.
    for (float t = 0.0f; t < kCrossfadeMs + 2.0f * kFrameMs; t += kFrameMs) {
        EXPECT_FLOAT_EQ(blender.playingWeight() + blender.fadingWeight(), 1.0f);
        EXPECT_GE(blender.playingWeight(), previousWeight);
        EXPECT_GE(angleOf(boneOf(blender)), previousAngle - 1e-5f);
        // A normalised linear blend of these rotations strays from a slerp by up to about 0.016
        // radians, so the tolerance admits either.
        EXPECT_NEAR(angleOf(boneOf(blender)), kHalfPi * blender.playingWeight(), 0.02f) << "at " << t << " ms";
        previousWeight = blender.playingWeight();
        previousAngle = angleOf(boneOf(blender));
        blender.advance(kFrameMs);
    }
    EXPECT_FLOAT_EQ(blender.playingWeight(), 1.0f);
    EXPECT_NEAR(angleOf(boneOf(blender)), kHalfPi, 1e-5f);

    // The one-key animation handed to the skeleton walk holds the same pose.
    const Channel& channel = blender.pose().channels.at("b");
    ASSERT_EQ(channel.rotationKeys.size(), 1u);
    // q and -q are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(channel.rotationKeys[0].value, aboutZ(kHalfPi))), 1.0f, 1e-6f);
}

TEST(AnimationBlender, ASwitchInTheMiddleOfAFadeStartsFromThePoseShown)
{
    AnimationBlender blender;
    const int a = blender.addClip(turn(0.0f, 0.0f, 0.0f), true);
    const int b = blender.addClip(turn(kHalfPi, kHalfPi, 2.0f), true);
    const int c = blender.addClip(turn(-kHalfPi, -kHalfPi, -2.0f), true);
    blender.play(a);
    blender.advance(kFrameMs);
    blender.play(b);
    // These 50 ms must be shorter than kCrossfadeMs for the next switch to land inside the fade.
    blender.advance(3.0f * kFrameMs);
    // A copy, so that the pose from before the switch survives it.
    const BonePose shown = boneOf(blender);
    blender.play(c);
    EXPECT_NEAR(angleOf(boneOf(blender)), angleOf(shown), 1e-5f) << "no jump at the switch";
    EXPECT_NEAR(boneOf(blender).position.x, shown.position.x, 1e-5f);
    blender.advance(kCrossfadeMs);
    EXPECT_NEAR(angleOf(boneOf(blender)), -kHalfPi, 1e-4f);
}

TEST(AnimationBlender, LoopingClipsWrapAndOthersHoldTheirLastPose)
{
    AnimationBlender blender;
    const int loop = blender.addClip(turn(0.0f, 1.0f, 0.0f), true);
    const int once = blender.addClip(turn(0.0f, 1.0f, 0.0f), false);
    blender.play(loop);
    // 12.5 ticks modulo 10 leave 2.5, which is 0.25 of the 1 radian turn.
    blender.advance(1250.0f); // a quarter into the second round
    EXPECT_NEAR(angleOf(boneOf(blender)), 0.25f, 1e-3f);

    blender.play(once);
    // The step must outlast both the fade and the clip, or the looping clip would still mix into
    // the angle.
    blender.advance(5000.0f);
    EXPECT_NEAR(angleOf(boneOf(blender)), 1.0f, 1e-3f) << "held at its end, not back at the rest pose";
}

TEST(AnimationBlender, IgnoresRepeatsUnknownClipsAndBadTimes)
{
    AnimationBlender blender;
    blender.advance(kFrameMs); // nothing to play yet
    const int a = blender.addClip(turn(0.0f, 1.0f, 0.0f), true);
    blender.play(a);
    blender.advance(500.0f);
    blender.play(a); // already playing: goes on, not from the start
    EXPECT_NEAR(angleOf(boneOf(blender)), 0.5f, 1e-3f);
    blender.play(7);
    blender.play(-1);
    EXPECT_EQ(blender.playing(), a);
    // A NaN added to a clock would stay in it, and it compares false with everything, so a plain
    // "below zero" check lets it through.
    blender.advance(std::nanf(""));
    blender.advance(-100.0f);
    // Going back 100 ms would read 0.4 here.
    EXPECT_NEAR(angleOf(boneOf(blender)), 0.5f, 1e-3f);
}

TEST(BlendPoses, TakesTheShorterArcAndKeepsBonesOfOneSide)
{
    Pose from{{"shared", {glm::vec3(0.0f), aboutZ(0.1f)}}, {"onlyFrom", {glm::vec3(1.0f), aboutZ(0.3f)}}};
    // The same rotation as aboutZ(0.5) with the opposite sign.
    Pose to{{"shared", {glm::vec3(4.0f, 0.0f, 0.0f), -aboutZ(0.5f)}}, {"onlyTo", {glm::vec3(2.0f), aboutZ(0.7f)}}};
    const Pose half = blendPoses(from, to, 0.5f);
    ASSERT_EQ(half.size(), 3u);
    EXPECT_NEAR(half.at("shared").position.x, 2.0f, 1e-6f);
    // Halfway from 0.1 to 0.5 is 0.3. Mixing without flipping the sign first would give a dot
    // product near 0.
    EXPECT_NEAR(std::fabs(glm::dot(half.at("shared").rotation, aboutZ(0.3f))), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(half.at("shared").rotation), 1.0f, 1e-6f);
    // A bone of one side keeps its full value; blended with the origin it would be at 0.5.
    EXPECT_EQ(half.at("onlyFrom").position, glm::vec3(1.0f));
    EXPECT_EQ(half.at("onlyTo").position, glm::vec3(2.0f));
}

} // namespace
