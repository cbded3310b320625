// Key-frame sampling and the skeleton walk, on hand-built skeletons (no GL needed).

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "render/Animation.h"
#include "render/Skeleton.h"
#include "TurnAboutZ.h"

namespace {

void expectQuatNear(const glm::quat& actual, const glm::quat& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "column " << c << " row " << r;
}

TEST(AnimationTime, LoopsTheClockOverTheDurationInTicks)
{
    struct Case {
        double ticksPerSecond;
        double duration;
        float clockMs;
        float expected;
    };
    const Case cases[] = {
        {25.0, 50.0, 0.0f, 0.0f},        // the clock at 0 gives the first keys
        {25.0, 50.0, 2500.0f, 12.5f},    // 62.5 ticks mod 50
        {25.0, 50.0, 2000.0f, 0.0f},     // exactly one period
        {1000.0, 2000.0, 2500.0f, 500.0f}, // Assimp's COLLADA timing: ticks are milliseconds
        {25.0, 0.0, 2500.0f, 0.0f},      // no duration: held at the first pose instead of NaN
        {25.0, -1.0, 2500.0f, 0.0f},     // Assimp's "unknown" duration
    };
    for (const Case& c : cases) {
        Animation animation;
        animation.ticksPerSecond = c.ticksPerSecond;
        animation.duration = c.duration;
        EXPECT_FLOAT_EQ(animationTime(animation, c.clockMs), c.expected)
            << c.ticksPerSecond << " ticks/s, duration " << c.duration << ", clock " << c.clockMs;
    }
}

TEST(SamplePosition, InterpolatesBetweenTheKeysAroundTheTime)
{
    const std::vector<PositionKey> keys = {
        {0.0f, {0.0f, 0.0f, 0.0f}}, {10.0f, {10.0f, -20.0f, 4.0f}}, {20.0f, {0.0f, 0.0f, 8.0f}}};
    struct Case {
        float time;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {0.0f, {0.0f, 0.0f, 0.0f}},
        {2.5f, {2.5f, -5.0f, 1.0f}},
        {10.0f, {10.0f, -20.0f, 4.0f}}, // on a key: that key, the next pair starts there
        {15.0f, {5.0f, -10.0f, 6.0f}},
        {20.0f, {0.0f, 0.0f, 0.0f}},    // at the last key: no pair ends after it
        {35.0f, {0.0f, 0.0f, 0.0f}},    // between the last key and the duration
    };
    for (const Case& c : cases) {
        const glm::vec3 p = samplePosition(keys, c.time);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << "time " << c.time;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << "time " << c.time;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << "time " << c.time;
    }
}

TEST(SamplePosition, OneKeyIsConstantAndNoKeysGiveTheOrigin)
{
    const std::vector<PositionKey> one = {{5.0f, {1.0f, 2.0f, 3.0f}}};
    for (float time : {0.0f, 5.0f, 100.0f})
        EXPECT_EQ(samplePosition(one, time), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(samplePosition({}, 1.0f), glm::vec3(0.0f));
}

TEST(SamplePosition, KeysAtTheSameTimeGiveNoNaN)
{
    const std::vector<PositionKey> keys = {{5.0f, {1.0f, 0.0f, 0.0f}}, {5.0f, {2.0f, 0.0f, 0.0f}}};
    const glm::vec3 p = samplePosition(keys, 0.0f);
    EXPECT_FALSE(std::isnan(p.x));
    EXPECT_EQ(p, glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST(SampleRotation, SlerpsAlongTheShorterArc)
{
    const std::vector<RotationKey> keys = {{0.0f, aboutZ(0.0f)}, {10.0f, aboutZ(kHalfPi)}};
    expectQuatNear(sampleRotation(keys, 0.0f), aboutZ(0.0f));
    expectQuatNear(sampleRotation(keys, 5.0f), aboutZ(kHalfPi / 2.0f));
    expectQuatNear(sampleRotation(keys, 2.5f), aboutZ(kHalfPi / 4.0f));
    // At or after the last key: identity, stored x, y, z, w = 0, 0, 0, 1.
    const glm::quat after = sampleRotation(keys, 10.0f);
    EXPECT_EQ(after, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    expectQuatNear(sampleRotation(keys, 12.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(SampleRotation, OppositeSignKeysHoldTheirCommonRotation)
{
    const glm::quat q = aboutZ(0.7f);
    const std::vector<RotationKey> keys = {{0.0f, q}, {10.0f, -q}};
    for (float time : {0.0f, 2.5f, 5.0f, 9.9f})
        expectQuatNear(sampleRotation(keys, time), q);
}

TEST(SampleRotation, NearlyIdenticalKeysAreBlendedLinearly)
{
    // dot(a, b) = cos(1e-4) is above 1 - 2^-23 in float; acos would be noise there.
    const glm::quat a(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat b(0.99999999f, 0.0f, 0.0f, 1e-4f);
    const std::vector<RotationKey> keys = {{0.0f, a}, {4.0f, b}};
    const glm::quat r = sampleRotation(keys, 1.0f);
    EXPECT_FLOAT_EQ(r.z, 0.25e-4f);
    EXPECT_FLOAT_EQ(r.w, a.w + (b.w - a.w) * 0.25f);
    EXPECT_FALSE(std::isnan(r.w));
}

TEST(SampleRotation, OneKeyIsConstantAndNoKeysGiveIdentity)
{
    const glm::quat q = aboutZ(1.0f);
    const std::vector<RotationKey> one = {{3.0f, q}};
    EXPECT_EQ(sampleRotation(one, 0.0f), q);
    EXPECT_EQ(sampleRotation(one, 50.0f), q);
    EXPECT_EQ(sampleRotation({}, 1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// A three-bone chain root -> arm -> hand and a leaf bone without a channel.
class EvaluateBoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = {"root", 0, glm::mat4(1.0f), {}};
        arm = {"arm", 1, glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, 0.0f, 0.0f)), {}};
        hand = {"hand", 2, glm::mat4(1.0f), {}};
        root.children = {&arm};
        arm.children = {&hand};

        animation.duration = 20.0;
        animation.ticksPerSecond = 10.0;
        Channel rootChannel{"root", {{0.0f, {0.0f, 2.0f, 0.0f}}}, {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}}};
        Channel armChannel{"arm",
                           {{0.0f, {1.0f, 0.0f, 0.0f}}},
                           {{0.0f, aboutZ(0.0f)}, {10.0f, aboutZ(4.0f * kHalfPi / 3.0f)}}};
        Channel handChannel{"hand", {{0.0f, {1.0f, 0.0f, 0.0f}}}, {{0.0f, aboutZ(0.0f)}}};
        animation.channels = {{"root", rootChannel}, {"arm", armChannel}, {"hand", handChannel}};
        transforms.assign(3, glm::mat4(1.0f));
    }

    BoneNode root, arm, hand;
    Animation animation;
    std::vector<glm::mat4> transforms;
};

TEST_F(EvaluateBoneTest, ComposesParentLocalAndOffset)
{
    // Three quarters of the way from 0 to 120 degrees: a quarter turn.
    evaluateBone(animation, &root, glm::mat4(1.0f), 7.5f, transforms);

    const glm::mat4 rootGlobal = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 2.0f, 0.0f));
    const glm::mat4 armGlobal =
        rootGlobal * glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f)) * glm::mat4_cast(aboutZ(kHalfPi));
    const glm::mat4 handGlobal = armGlobal * glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    expectMatNear(transforms[0], rootGlobal);
    expectMatNear(transforms[1], armGlobal * arm.offset);
    expectMatNear(transforms[2], handGlobal);
    // The hand's origin: up 2, out 1 along x, then 1 along the arm turned a quarter about z.
    const glm::vec4 handOrigin = transforms[2] * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(handOrigin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(handOrigin.y, 3.0f, 1e-5f);
}

TEST_F(EvaluateBoneTest, ABoneWithoutAUsableChannelKeepsItsMatrixAndCutsItsSubtree)
{
    const glm::mat4 marker = glm::scale(glm::mat4(1.0f), glm::vec3(7.0f));
    transforms.assign(3, marker);

    animation.channels.erase("arm");
    evaluateBone(animation, &root, glm::mat4(1.0f), 5.0f, transforms);
    EXPECT_NE(transforms[0], marker);
    EXPECT_EQ(transforms[1], marker);
    EXPECT_EQ(transforms[2], marker) << "the hand below a bone without channel is not visited";

    // A channel that lacks one kind of key gives no pose either (rest pose instead of a read past
    // an empty key list).
    SetUp();
    transforms.assign(3, marker);
    animation.channels["arm"].rotationKeys.clear();
    evaluateBone(animation, &root, glm::mat4(1.0f), 5.0f, transforms);
    EXPECT_EQ(transforms[1], marker);
    EXPECT_EQ(transforms[2], marker);
    animation.channels["arm"].rotationKeys = {{0.0f, aboutZ(0.0f)}};
    animation.channels["arm"].positionKeys.clear();
    evaluateBone(animation, &root, glm::mat4(1.0f), 5.0f, transforms);
    EXPECT_EQ(transforms[1], marker);
}

TEST_F(EvaluateBoneTest, AnIndexPastTheMatricesIsNotWritten)
{
    hand.index = 3;
    evaluateBone(animation, &root, glm::mat4(1.0f), 5.0f, transforms); // AddressSanitizer watches
    EXPECT_EQ(transforms.size(), 3u);
    evaluateBone(animation, nullptr, glm::mat4(1.0f), 5.0f, transforms);
}

TEST_F(EvaluateBoneTest, AfterTheLastKeyTheBoneFallsBackToZeroAndIdentity)
{
    // Time 15: past the arm's last rotation key (10) but below the duration (20).
    evaluateBone(animation, &root, glm::mat4(1.0f), 15.0f, transforms);
    const glm::mat4 rootGlobal = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 2.0f, 0.0f));
    const glm::mat4 armGlobal = rootGlobal * glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    expectMatNear(transforms[1], armGlobal * arm.offset);

    animation.channels["arm"].positionKeys.push_back({10.0f, {3.0f, 0.0f, 0.0f}});
    evaluateBone(animation, &root, glm::mat4(1.0f), 15.0f, transforms);
    // Zero translation and identity rotation for the arm.
    expectMatNear(transforms[1], rootGlobal * arm.offset);
}

} // namespace
