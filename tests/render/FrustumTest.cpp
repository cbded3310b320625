#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/Camera.h"
#include "render/Frustum.h"
#include "tests/support/ExpectVecNear.h"
#include "tests/support/GlTest.h"

namespace {

// The frustum needs the GL for its debug-view program, so every case runs in the context.
class FrustumTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return; // no context: nothing below can run
        frustum = std::make_shared<Frustum>();
    }
    std::shared_ptr<Frustum> frustum;

    // The worked case: eye at the origin looking down -z, fov 90, square, near 1, far 10.
    void useWorkedCase()
    {
        frustum->setLens(90.0f, 1.0f, 1.0f, 10.0f);
        frustum->setView(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
};

} // namespace

TEST_F(FrustumTest, NinetyDegreeSquareLensGivesTheWorkedCorners)
{
    useWorkedCase();
    EXPECT_FLOAT_EQ(frustum->tanHalfFov, 1.0f);
    EXPECT_FLOAT_EQ(frustum->nearHalfWidth, 1.0f);
    EXPECT_FLOAT_EQ(frustum->farHalfHeight, 10.0f);
    const glm::vec3 expected[8] = {{-1, 1, -1},   {1, 1, -1},   {-1, -1, -1},  {1, -1, -1},
                                   {-10, 10, -10}, {10, 10, -10}, {-10, -10, -10}, {10, -10, -10}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expectVecNear(frustum->corners[static_cast<std::size_t>(i)], expected[i]);
    }
    expectVecNear(frustum->nearCenter, glm::vec3(0, 0, -1));
    expectVecNear(frustum->farCenter, glm::vec3(0, 0, -10));

    const Plane& nearPlane = frustum->planes[Frustum::kNear];
    expectVecNear(nearPlane.normal, glm::vec3(0, 0, -1));
    EXPECT_NEAR(nearPlane.d, -1.0f, 1e-6f);
    const float s = std::sqrt(0.5f);
    expectVecNear(frustum->planes[Frustum::kTop].normal, glm::vec3(0, -s, -s));
    expectVecNear(frustum->planes[Frustum::kBottom].normal, glm::vec3(0, s, -s));
    expectVecNear(frustum->planes[Frustum::kLeft].normal, glm::vec3(s, 0, -s));
    expectVecNear(frustum->planes[Frustum::kRight].normal, glm::vec3(-s, 0, -s));
    expectVecNear(frustum->planes[Frustum::kFar].normal, glm::vec3(0, 0, 1));
    EXPECT_NEAR(frustum->planes[Frustum::kFar].d, 10.0f, 1e-5f);

    for (const Plane& plane : frustum->planes) {
        EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-6f);
        EXPECT_GT(plane.distance(glm::vec3(0, 0, -5)), 0.0f);
        EXPECT_NEAR(plane.d, -glm::dot(plane.normal, plane.point), 1e-6f);
    }
}

TEST_F(FrustumTest, SphereTestIsStrictAtMinusRadius)
{
    useWorkedCase();
    const glm::vec3 centre(-8.0f, 0.0f, -5.0f); // beyond the left plane x = z
    const float s = frustum->planes[Frustum::kLeft].distance(centre);
    ASSERT_LT(s, 0.0f);
    // Touching from outside (s = -r) still draws; a hair less radius is outside.
    EXPECT_EQ(frustum->testSphere(centre, -s), SphereTest::Intersecting);
    EXPECT_EQ(frustum->testSphere(centre, std::nextafter(-s, 0.0f)), SphereTest::Outside);
}

TEST_F(FrustumTest, SphereTestCases)
{
    useWorkedCase();
    const struct {
        glm::vec3 centre;
        float radius;
        SphereTest expected;
    } cases[] = {
        {{0, 0, -5}, 1.0f, SphereTest::Inside},
        {{0, 0, -5}, 0.0f, SphereTest::Inside},
        {{0, 0, 5}, 1.0f, SphereTest::Outside},          // behind the eye
        {{0, 0, -20}, 5.0f, SphereTest::Outside},        // beyond far
        {{0, 0, -0.5f}, 1.0f, SphereTest::Intersecting}, // through the near plane
        {{9.5f, 9.5f, -10}, 1.0f, SphereTest::Intersecting}, // on a corner: right, top and far at once
        {{0, 30, -5}, 2.0f, SphereTest::Outside},
        {{0, 0, -5}, 100.0f, SphereTest::Intersecting}, // encloses the frustum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius);
        EXPECT_EQ(frustum->testSphere(c.centre, c.radius), c.expected);
    }
}

TEST_F(FrustumTest, AgreesWithTheCameraItWasBuiltFrom)
{
    // The per-frame pass builds the culling frustum from the player camera's frame; a point the
    // camera's matrices put inside the clip volume must be inside the frustum, and the reverse.
    Camera camera(60.0f, 1.5f, 0.5f, 80.0f);
    camera.yaw = 2.3f;
    camera.pitch = 0.4f;
    camera.target = glm::vec3(10.0f, 3.0f, -7.0f);
    camera.update(6.0f, 0, 0, false, false);
    frustum->setLens(60.0f, 1.5f, 0.5f, 80.0f);
    frustum->setView(camera.position, camera.position + camera.viewDirection(), camera.upDirection());

    const glm::mat4 viewProjection = camera.projectionMatrix * camera.viewMatrix;
    int inside = 0;
    int checked = 0;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 4000; ++i) {
        const glm::vec3 p = camera.position + glm::vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f) * 180.0f;
        const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const float margin = std::fmin(std::fmin(1.0f - std::fabs(ndc.x), 1.0f - std::fabs(ndc.y)), 1.0f - std::fabs(ndc.z));
        if (clip.w > 0.0f && std::fabs(margin) < 1e-3f)
            continue; // too close to a face to call
        const bool cameraSees = clip.w > 0.0f && margin > 0.0f;
        ++checked;
        inside += cameraSees;
        EXPECT_EQ(frustum->testSphere(p, 0.0f) != SphereTest::Outside, cameraSees) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_GT(checked, 3800);
    EXPECT_GT(inside, 20);
}

TEST_F(FrustumTest, DebugViewDrawsTheWireFrame)
{
    frustum->setLens(45.0f, 1.0f, 1.0f, 20.0f);
    frustum->setView(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Seen from the side and above, from outside the volume.
    Camera observer(60.0f, 1.0f, 0.1f, 200.0f);
    observer.yaw = -1.2f;
    observer.pitch = 0.5f;
    observer.target = glm::vec3(0.0f, 0.0f, -10.0f);
    observer.update(30.0f, 0, 0, false, false);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLineWidth(1.0f);
    frustum->drawView(observer);
    const std::vector<Rgba> pixels = readPixels();
    savePng(pictureDirectory() + "/frustum-view.png", pixels);

    int yellow = 0;
    int orange = 0;
    for (const Rgba& p : pixels) {
        yellow += p.r > 200 && p.g > 180 && p.b < 80;
        orange += p.r > 200 && p.g > 40 && p.g < 120 && p.b < 80;
    }
    EXPECT_GT(yellow, 300); // twelve edges
    EXPECT_GT(orange, 10);  // the normal ticks
}
