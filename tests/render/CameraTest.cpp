/*
 * Checks an orbit camera against values worked out by hand: its projection, its reaction to the
 * mouse and what it sends to shader programs. Each update takes the orbit distance, the cursor and
 * two button flags, the first for turning and the second for panning. It works from the cursor
 * remembered by the update before, so the order of calls matters within a test. The last test
 * needs a GL context and reads the uniforms back.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "tests/support/ExpectVecNear.h"
#include "tests/support/GlTest.h"
#include "render/Camera.h"

namespace {

// Returned by value, so every test starts with its own angles, target and remembered cursor.
Camera makeCamera()
{
    return Camera(60.0f, 4.0f / 3.0f, 0.1f, 1000.0f);
}

} // namespace

TEST(CameraProjection, MatchesTheRightHandedPerspective)
{
    // fov 90 makes t exactly 1: every element can be checked by hand.
    const Camera camera(90.0f, 2.0f, 1.0f, 11.0f);
    // glm indexes by column first: p[2][3] is the -1 that puts the negated view z into clip w.
    const glm::mat4& p = camera.projectionMatrix;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float expected = 0.0f;
            if (column == 0 && row == 0) expected = 0.5f;
            if (column == 1 && row == 1) expected = 1.0f;
            // With near 1 and far 11 this is -(11 + 1) / (11 - 1) = -1.2, and the -2.2 below is -2
            // * 11 * 1 / (11 - 1).
            if (column == 2 && row == 2) expected = -1.2f;
            if (column == 2 && row == 3) expected = -1.0f;
            if (column == 3 && row == 2) expected = -2.2f;
            EXPECT_NEAR(p[column][row], expected, 1e-6f) << "column " << column << " row " << row;
        }
    // View depth -near maps to clip depth -1 and -far to +1.
    const glm::vec4 nearPoint = p * glm::vec4(0.0f, 0.0f, -1.0f, 1.0f);
    // Clip z is 1.2 * 11 - 2.2 = 11 and w is 11, which gives depth 1.
    const glm::vec4 farPoint = p * glm::vec4(0.0f, 0.0f, -11.0f, 1.0f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
    // The stored view matrix starts as identity.
    EXPECT_EQ(camera.viewMatrix, glm::mat4(1.0f));
}

TEST(CameraOrbit, YawAndPitchZeroSitBehindTheTargetLookingDownMinusZ)
{
    Camera camera = makeCamera();
    camera.target = glm::vec3(3.0f, 2.0f, -1.0f);
    camera.update(6.0f, 0, 0, false, false);
    // With both angles zero the offset from the target is (0, 0, 6), so z goes from -1 to 5.
    expectVecNear(camera.position, glm::vec3(3.0f, 2.0f, 5.0f));
    // The target lies straight ahead at the orbit distance.
    const glm::vec4 targetInView = camera.viewMatrix * glm::vec4(camera.target, 1.0f);
    expectVecNear(glm::vec3(targetInView), glm::vec3(0.0f, 0.0f, -6.0f));
    expectVecNear(camera.viewDirection(), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST(CameraOrbit, HundredPixelDragsTurnByHalfARadian)
{
    Camera camera = makeCamera();
    camera.update(6.0f, 0, 0, false, false);
    // 100 pixels at 0.005 radians each make 0.5.
    camera.update(6.0f, 100, 0, true, false);
    EXPECT_FLOAT_EQ(camera.yaw, 0.5f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.0f);
    // Only y differs from the remembered (100, 0), so the yaw must stay at 0.5 even though x is
    // still 100.
    camera.update(6.0f, 100, 100, true, false);
    EXPECT_FLOAT_EQ(camera.yaw, 0.5f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.5f);
    // Moving down raises the camera above the target; moving right swings it to -x.
    expectVecNear(camera.position, glm::vec3(-std::sin(0.5f) * std::cos(0.5f) * 6.0f, std::sin(0.5f) * 6.0f,
                                             std::cos(0.5f) * std::cos(0.5f) * 6.0f));
    EXPECT_EQ(camera.lastMouseX, 100);
    EXPECT_EQ(camera.lastMouseY, 100);
}

TEST(CameraOrbit, MovingWithoutTheButtonOnlyRemembersTheCursor)
{
    Camera camera = makeCamera();
    camera.update(6.0f, 250, -80, false, false);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
    // The first update compares with (0, 0): a held button turns by the whole cursor position.
    Camera fresh = makeCamera();
    fresh.update(6.0f, 40, 0, true, false);
    EXPECT_FLOAT_EQ(fresh.yaw, 0.2f);
}

TEST(CameraOrbit, PitchIsClampedShortOfThePoles)
{
    // 100000 pixels would be 500 radians, far beyond either pole; both signs test both limits.
    for (int drag : {100000, -100000}) {
        Camera camera = makeCamera();
        camera.update(6.0f, 0, drag, true, false);
        EXPECT_EQ(std::fabs(camera.pitch), kMaxPitch);
        // The doubled cursor position is a second drag of the same size, pushing on against the
        // limit already reached.
        camera.update(6.0f, 0, drag * 2, true, false);
        EXPECT_EQ(std::fabs(camera.pitch), kMaxPitch);
        // At a pole the view direction is parallel to the world's up, where a look-at basis has no
        // defined right vector and NaN could spread through the matrix.
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_TRUE(std::isfinite(camera.viewMatrix[column][row]));
    }
}

TEST(CameraOrbit, ViewMatrixAgreesWithTheClosedFormDirections)
{
    const struct {
        float yaw, pitch, distance;
    } cases[] = {{0.3f, 0.2f, 6.0f}, {-2.0f, -0.9f, 12.5f}, {5.0f, 1.5f, 3.0f}, {0.0f, 0.0f, -4.0f}};
    for (const auto& c : cases) {
        Camera camera = makeCamera();
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.target = glm::vec3(1.0f, -2.0f, 3.0f);
        // No button is held, so this call keeps the angles set above and only derives position and
        // view matrix from them.
        camera.update(c.distance, 0, 0, false, false);
        // The inverse of the view matrix holds the camera's axes in world space: column 1 is up,
        // column 2 points backwards (hence the minus sign) and column 3 is the position.
        const glm::mat4 cameraToWorld = glm::inverse(camera.viewMatrix);
        expectVecNear(glm::vec3(cameraToWorld[3]), camera.position);
        expectVecNear(-glm::vec3(cameraToWorld[2]), camera.viewDirection());
        expectVecNear(glm::vec3(cameraToWorld[1]), camera.upDirection());
        // For a positive distance the view direction points at the target; a negative one
        // leaves the target behind the camera.
        const glm::vec3 towardsTarget = camera.target - camera.position;
        // The signed distance to the target along the view: the last case puts the camera at z -1,
        // looking down -z with the target at z 3, which gives -4.
        const float along = glm::dot(towardsTarget, camera.viewDirection());
        EXPECT_NEAR(along, c.distance, 1e-4f);
    }
}

TEST(CameraOrbit, PanMovesTheTargetInTheViewPlane)
{
    Camera camera = makeCamera();
    camera.update(6.0f, 0, 0, false, false);
    // Both cursor coordinates grow by 100, and each moves the target by 0.5; dragging down moves
    // it up.
    camera.update(6.0f, 100, 100, false, true);
    // Right is +x and up is +y when looking down -z: a drag right moves the target left.
    expectVecNear(camera.target, glm::vec3(-0.5f, 0.5f, 0.0f));
    // The camera keeps its offset of 6 from the moved target.
    expectVecNear(camera.position, glm::vec3(-0.5f, 0.5f, 6.0f));
    EXPECT_EQ(camera.yaw, 0.0f);
}

TEST(CameraOrbit, PanAtDistanceZeroLeavesTheTargetFinite)
{
    Camera camera = makeCamera();
    camera.target = glm::vec3(1.0f, 2.0f, 3.0f);
    // Camera and target coincide here, so a direction taken from one to the other would have no
    // length to normalise. The 50 pixel drag must then move nothing.
    camera.update(0.0f, 50, 50, false, true);
    expectVecNear(camera.target, glm::vec3(1.0f, 2.0f, 3.0f));
    expectVecNear(camera.position, camera.target);
}

using CameraUpload = GlTest;

TEST_F(CameraUpload, SendsProjectionTimesViewAndThePosition)
{
    // The fragment colour depends on camera_world; an unused uniform could be dropped by the
    // linker and have no location to read back.
    auto full = programFromSource(
        "#version 430 core\nlayout(location = 0) in vec3 position;\nuniform mat4 viewProjMatrix;\n"
        "uniform vec3 camera_world;\nout vec3 eye;\n"
        "void main() { eye = camera_world; gl_Position = viewProjMatrix * vec4(position, 1.0); }",
        "#version 430 core\nin vec3 eye;\nout vec4 color;\nvoid main() { color = vec4(eye, 1.0); }");
    auto matrixOnly = programFromSource(
        "#version 430 core\nlayout(location = 0) in vec3 position;\nuniform mat4 viewProjMatrix;\n"
        "void main() { gl_Position = viewProjMatrix * vec4(position, 1.0); }",
        "#version 430 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }");

    Camera camera = makeCamera();
    // Turned and moved off the origin, so that a product in the wrong order or a position left at
    // zero would show.
    camera.yaw = 0.7f;
    camera.pitch = 0.2f;
    camera.target = glm::vec3(5.0f, 1.0f, -2.0f);
    camera.update(8.0f, 0, 0, false, false);

    camera.uploadData(*full);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // uploadData must leave the program it was given in use.
    EXPECT_EQ(static_cast<GLuint>(current), full->program);
    EXPECT_EQ(readUniformMat4(*full, "viewProjMatrix"), camera.projectionMatrix * camera.viewMatrix);
    EXPECT_EQ(readUniformVec3(*full, "camera_world"), camera.position);

    camera.uploadData(*matrixOnly);
    EXPECT_EQ(readUniformMat4(*matrixOnly, "viewProjMatrix"), camera.projectionMatrix * camera.viewMatrix);
    // The missing uniform is kept in the map as -1, a location GL silently ignores on upload; at()
    // would throw if there were no entry.
    EXPECT_EQ(matrixOnly->uniformLocations.at("camera_world"), -1);
}
