#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "tests/support/GlTest.h"
#include "render/DirectionalLight.h"
#include "render/PointLight.h"

namespace {

const char* kVertex = "#version 430 core\nlayout(location = 0) in vec3 position;\n"
                      "void main() { gl_Position = vec4(position, 1.0); }";

} // namespace

using LightUpload = GlTest;

TEST_F(LightUpload, FillsElementZeroOfEachArray)
{
    auto program = programFromSource(
        kVertex, "#version 430 core\nuniform vec3 dl_direction[2];\nuniform vec3 dl_color[2];\n"
                 "uniform vec3 pl_position[2];\nuniform vec3 pl_color[2];\nuniform vec3 pl_attenuation[2];\n"
                 "out vec4 color;\nvoid main() { color = vec4(dl_direction[0] + dl_color[0] + pl_position[0] +"
                 " pl_color[0] + pl_attenuation[0] + dl_direction[1] + pl_color[1], 1.0); }");
    const DirectionalLight sun(glm::vec3(0.0f, -1.0f, -1.0f), glm::vec3(0.8f));
    const PointLight lamp(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(1.0f, 0.4f, 0.1f));
    sun.uploadData(*program);
    lamp.uploadData(*program);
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
    EXPECT_EQ(program->uniformLocations.at("pl_position[0]"), -1);
    const DirectionalLight sun(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.5f));
    sun.uploadData(*program);
    EXPECT_EQ(readUniformVec3(*program, "dl_direction[0]"), sun.direction);
}
