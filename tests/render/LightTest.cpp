/*
 * Checks what the two light classes upload to a shader's uniform arrays, and the tests of distance
 * and facing that decide whether a lamp can light a mesh at all. The upload tests need a GL
 * context: they link small programs from inline GLSL and read the uniforms back. The reach and
 * bounds tests need none and run through tables of cases worked out by hand, several of them close
 * to a limit.
 */
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "tests/support/GlTest.h"
#include "render/DirectionalLight.h"
#include "render/LampBounds.h"
#include "render/Geometry.h"
#include "render/PointLight.h"

namespace {

const char* kVertex = "#version 430 core\nlayout(location = 0) in vec3 position;\n"
                      "void main() { gl_Position = vec4(position, 1.0); }";

} // namespace

using LightUpload = GlTest;

TEST_F(LightUpload, FillsElementZeroOfEachArray)
{
    // The sum in main keeps the arrays active: the linker may drop a uniform that nothing reads,
    // its location becomes -1 and the read-back stays at zero.
    auto program = programFromSource(
        kVertex, "#version 430 core\nuniform vec3 dl_direction[2];\nuniform vec3 dl_color[2];\n"
                 "uniform vec3 pl_position[2];\nuniform vec3 pl_color[2];\nuniform vec3 pl_attenuation[2];\n"
                 "out vec4 color;\nvoid main() { color = vec4(dl_direction[0] + dl_color[0] + pl_position[0] +"
                 " pl_color[0] + pl_attenuation[0] + dl_direction[1] + pl_color[1], 1.0); }");
    const DirectionalLight sun(glm::vec3(0.0f, -1.0f, -1.0f), glm::vec3(0.8f));
    const PointLight lamp(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(1.0f, 0.4f, 0.1f));
    sun.uploadData(*program);
    lamp.uploadData(*program);
    // Compared with the light's own fields, not the constructor arguments, so the check holds for
    // whatever form the light keeps its values in.
    EXPECT_EQ(readUniformVec3(*program, "dl_direction[0]"), sun.direction);
    EXPECT_EQ(readUniformVec3(*program, "dl_color[0]"), sun.color);
    EXPECT_EQ(readUniformVec3(*program, "pl_position[0]"), lamp.position);
    EXPECT_EQ(readUniformVec3(*program, "pl_color[0]"), lamp.color);
    EXPECT_EQ(readUniformVec3(*program, "pl_attenuation[0]"), lamp.attenuation);
    // Element 1 is nobody's.
    EXPECT_EQ(readUniformVec3(*program, "dl_direction[1]"), glm::vec3(0.0f));
}

TEST_F(LightUpload, AProgramWithoutPointLightsTakesTheSunAlone)
{
    auto program = programFromSource(
        kVertex, "#version 430 core\nuniform vec3 dl_direction[1];\nuniform vec3 dl_color[1];\nout vec4 color;\n"
                 "void main() { color = vec4(dl_direction[0] * dl_color[0], 1.0); }");
    const PointLight lamp(glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f));
    lamp.uploadData(*program); // every name unknown: no GL call, no error
    // at() throws for a missing key, so this also shows that the failed lookup was stored under
    // the element's full name.
    EXPECT_EQ(program->uniformLocations.at("pl_position[0]"), -1);
    const DirectionalLight sun(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.5f));
    sun.uploadData(*program);
    EXPECT_EQ(readUniformVec3(*program, "dl_direction[0]"), sun.direction);
}

TEST(LampReach, EndsWhereTheAttenuatedLightFallsToTheFadedShare)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Each finite positive reach solves k.x + k.y * d + k.z * d * d = 40, where the light is down
    // to 1/40. Linear only: 1 + 2 * 19.5 = 40; quadratic only: 0.1 * 20 * 20 = 40; the levels'
    // lamp gives about 17.85. A constant of 50 is past 40 at distance zero already, so the reach
    // is 0.
    const struct {
        const char* what;
        glm::vec3 attenuation;
        float reach;
    } cases[] = {
        {"the levels' lamp", {1.0f, 0.4f, 0.1f}, (-0.4f + std::sqrt(0.16f + 0.4f * 39.0f)) / 0.2f},
        {"linear only", {1.0f, 2.0f, 0.0f}, 19.5f},
        {"quadratic only", {0.0f, 0.0f, 0.1f}, 20.0f},
        {"constant only", {1.0f, 0.0f, 0.0f}, infinity},
        {"faint everywhere", {50.0f, 1.0f, 1.0f}, 0.0f},
        {"a negative factor promises nothing", {1.0f, -0.1f, 0.1f}, infinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PointLight lamp(glm::vec3(0.0f), glm::vec3(1.0f), c.attenuation);
        // Handled apart because infinity minus infinity is NaN, which is within no tolerance.
        if (std::isinf(c.reach)) {
            EXPECT_TRUE(std::isinf(lamp.reach()));
            continue;
        }
        EXPECT_NEAR(lamp.reach(), c.reach, 1e-3f);
        // At reach 0 the light is already below the share (1/50 against 1/40), so putting the
        // distance back into the formula works only for a positive reach.
        if (c.reach > 0.0f) {
            const float d = lamp.reach();
            const glm::vec3 k = c.attenuation;
            EXPECT_NEAR(1.0f / std::max(k.x + k.y * d + k.z * d * d, 1.0f), kFadedShare, 1e-5f);
        }
    }
}

// A box of side 2 around its origin, flat-shaded; a ball-like copy with its normals pointing out
// from the centre (smooth shading), for which the faces say nothing.
TEST(LampBounds, ALampOutOfReachOrBehindEveryFaceLightsNothing)
{
    const GeometryData box = makeBox(2.0f, 2.0f, 2.0f);
    GeometryData smooth = box;
    for (std::size_t i = 0; i < smooth.normals.size(); ++i)
        smooth.normals[i] = glm::normalize(smooth.positions[i]);
    const LampBounds flat(box.positions, box.indices, box.normals);
    const LampBounds round(smooth.positions, smooth.indices, smooth.normals);
    // The scale acts first, then the move: this box spans 90 to 110 in x and -10 to 10 in y and z.
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 0.0f, 0.0f)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(10.0f));
    // A mirror reverses the winding of the triangles, which must not swap the inside and the
    // outside of the box.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    const float reach = 20.0f;
    // The unscaled faces lie at 1 from the centre, so with a reach of 20 the lamp at z = 22 is 21
    // away and misses, while the one at 20.5 is 19.5 away and counts.
    const struct {
        const char* what;
        const LampBounds& mesh;
        glm::mat4 model;
        glm::vec3 lamp;
        float reach;
        bool reaches;
    } cases[] = {
        {"inside a flat box", flat, glm::mat4(1.0f), {0.3f, -0.5f, 0.9f}, reach, false},
        {"on a face", flat, glm::mat4(1.0f), {1.0f, 0.0f, 0.0f}, reach, false},
        {"just in front of a face", flat, glm::mat4(1.0f), {1.01f, 0.0f, 0.0f}, reach, true},
        {"inside a smooth box", round, glm::mat4(1.0f), {0.0f, 0.0f, 0.0f}, reach, true},
        {"beyond the reach", flat, glm::mat4(1.0f), {0.0f, 0.0f, 22.0f}, reach, false},
        {"within the reach of a corner", flat, glm::mat4(1.0f), {0.0f, 0.0f, 20.5f}, reach, true},
        {"everywhere reaching", flat, glm::mat4(1.0f), {0.0f, 0.0f, 1000.0f}, std::numeric_limits<float>::infinity(), true},
        {"inside the moved and scaled box", flat, moved, {104.0f, 9.0f, -9.0f}, reach, false},
        {"just in front of the scaled box", flat, moved, {111.0f, 0.0f, 0.0f}, reach, true},
        {"beyond the scaled box's reach", flat, moved, {100.0f, 0.0f, 60.0f}, reach, false},
        {"inside a mirrored box", flat, mirrored, {0.5f, 0.5f, 0.5f}, reach, false},
        {"in front of a mirrored box", flat, mirrored, {-1.5f, 0.0f, 0.0f}, reach, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.mesh.reaches({c.lamp, c.reach}, c.model, glm::inverse(c.model)), c.reaches);
    }
    // Bounds built from no mesh must say yes even to a lamp a million units off with a reach of 1,
    // since a wrong no would change the picture.
    EXPECT_TRUE(LampBounds().reaches({glm::vec3(1e6f), 1.0f}, glm::mat4(1.0f), glm::mat4(1.0f)))
        << "nothing known: always lit";
}
