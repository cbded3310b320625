/*
 * Casts segments through a small static level and compares the answers with faces worked out by
 * hand. The fixture rebuilds the level before each test, and castRayStatic is then asked from
 * point to point. Misses, starts inside a block and a stopped world are covered too.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace {

// Two blocks over the ground slab: a wide terrace (top at y 3) and a tall wall beside it (x 10
// to 14, up to y 23); a player body and a snowball float above the terrace.
class RayQuery : public PhysicsWorld {
protected:
    void SetUp() override
    {
        PhysicsWorld::SetUp();
        // Sizes are full extents around a centre: 4 high at y 1 spans -1 to 3, so the terrace
        // reaches below the ground's top at y 0.
        block(40.0f, 4.0f, 40.0f, {-10.0f, 1.0f, 0.0f});
        block(4.0f, 20.0f, 4.0f, {12.0f, 13.0f, 0.0f});
        player({-5.0f, 10.0f, 0.0f});
        // On the second case's line (x -5, z 5), so a query that counted it would stop above the
        // terrace.
        snowball({-5.0f, 20.0f, 5.0f});
    }
};

TEST_F(RayQuery, FindsTheFirstFaceOfTheLevelAlongTheSegment)
{
    struct Case {
        const char* what;
        glm::vec3 from, to;
        bool hit;
        glm::vec3 position, normal;
    };
    const Case cases[] = {
        {"down onto the terrace", {-10, 30, 0}, {-10, -30, 0}, true, {-10, 3, 0}, {0, 1, 0}},
        {"through the player's body and the snowball", {-5, 40, 5}, {-5, -20, 5}, true, {-5, 3, 5}, {0, 1, 0}},
        {"down past the terrace's edge onto the ground", {25, 30, 20}, {25, -30, 20}, true, {25, 0, 20}, {0, 1, 0}},
        {"sideways into the wall", {0, 15, 0}, {20, 15, 0}, true, {10, 15, 0}, {-1, 0, 0}},
        {"from the far side of the wall", {30, 15, 0}, {0, 15, 0}, true, {14, 15, 0}, {1, 0, 0}},
        {"stops short of the terrace", {-10, 30, 0}, {-10, 5, 0}, false, {}, {}},
        {"out of the terrace, from inside it, onto the ground", {-10, 2, 0}, {-10, -10, 0}, true, {-10, 0, 0}, {0, 1, 0}},
        {"from inside the wall, out of it", {12, 15, 0}, {30, 15, 0}, false, {}, {}},
    };
    for (const Case& c : cases) {
        const RayHit hit = castRayStatic(c.from, c.to);
        ASSERT_EQ(hit.hit, c.hit) << c.what;
        if (!c.hit)
            continue;
        EXPECT_NEAR(glm::length(hit.position - c.position), 0.0f, 0.06f) << c.what;
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f) << c.what;
        // The first case travels 27 of 60 units: fraction 0.45.
        EXPECT_NEAR(hit.fraction, glm::length(hit.position - c.from) / glm::length(c.to - c.from), 1e-3f) << c.what;
    }
}

TEST_F(RayQuery, AnEmptyOrStoppedWorldAnswersNoHit)
{
    EXPECT_FALSE(castRayStatic({500, 30, 500}, {500, 10, 500}).hit) << "above the ground, short of it";
    EXPECT_FALSE(castRayStatic({0, 30, 0}, {0, 30, 0}).hit) << "a segment of no length above everything";
    shutdownPhysics();
    // The first case's segment again, which hits the terrace while the world runs.
    EXPECT_FALSE(castRayStatic({-10, 30, 0}, {-10, -30, 0}).hit);
    initPhysics();
}

} // namespace
