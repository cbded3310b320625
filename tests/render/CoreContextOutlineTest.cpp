// Outlines in a forward-compatible core context: the kind that refuses lines wider than one pixel
// (an INVALID_VALUE from glLineWidth) and that several drivers give. The game's default path must
// set no such width and still ink every mesh, skinned ones too; the wireframe view must draw
// there without an error as well. The context is made here, not taken from the shared test
// context, which is not forward-compatible.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/MeshPass.h"
#include "render/PointLight.h"
#include "render/Shader.h"
#include "render/ShaderVariants.h"
#include "render/SharedShaders.h"
#include "tests/support/GlTest.h"

namespace {

// Side of the square window in pixels. readPixels, savePng and inkIn all take it, so the buffer
// has 200 * 200 entries and each half of the picture is 100 columns wide.
constexpr int kSize = 200;

// At file scope because the GL callback is a plain function. SetUp empties it and TearDown turns
// what is left into test failures.
std::vector<std::string> errors;

void GLAPIENTRY recordError(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
        errors.emplace_back(message);
}

// Judges by the brightest channel, so a saturated colour is not ink: the clear colour's blue of
// 1.0 reads back as 255, far above 60.
bool isInk(const Rgba& p)
{
    return std::max({p.r, p.g, p.b}) < 60;
}

// One hidden window and context serve the whole suite. A failed set-up leaves window null, which
// SetUp turns into a failure of the test.
class ForwardCompatibleContext : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!glfwInit())
            return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        // GLFW applies the hints set so far to the next window created, so all of them must come
        // before this call.
        window = glfwCreateWindow(kSize, kSize, "kesto forward-compatible", nullptr, nullptr);
        if (!window)
            return;
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            window = nullptr;
            return;
        }
        // glewInit can itself leave a GL error in a core context; this drops it so that it is not
        // blamed on a test.
        glGetError();
        // Synchronous output runs the callback inside the GL call that caused it, on the same
        // thread, so errors needs no lock and is complete when a test ends.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(recordError, nullptr);
        glEnable(GL_DEPTH_TEST);
        createSharedShaders();
    }

    static void TearDownTestSuite()
    {
        // The shaders belong to this context, so they are released before glfwTerminate destroys
        // it.
        cellShader.reset();
        spriteShader.reset();
        colorShader.reset();
        glfwTerminate();
    }

    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << "no forward-compatible 4.3 core context: run the tests under Xvfb";
        // These are globals that the tests change, such as the wireframe flag; resetting them
        // keeps one test's settings out of the next.
        drawFlags = DrawFlags{};
        sceneLights = LightCounts{};
        errors.clear();
        // glGetError returns one flag per call, hence the loop.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        // Polygon mode is context state and outlives a test. Restoring it here also covers a test
        // that stopped early at an ASSERT.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
            errors.push_back("glGetError " + std::to_string(error));
        for (const std::string& error : errors)
            ADD_FAILURE() << "GL error: " << error;
    }

    // A frame as the game draws one: sky, camera and lights, one object pass.
    std::vector<Rgba> drawFrame(const std::vector<std::shared_ptr<Geometry>>& meshes, const char* pictureName)
    {
        Camera camera(45.0f, 1.0f, 0.1f, 100.0f);
        camera.yaw = 0.4f;
        camera.pitch = 0.3f;
        camera.update(8.0f, 0, 0, false, false);
        const DirectionalLight sun(glm::vec3(0.0f, -1.0f, -1.0f), glm::vec3(0.8f));
        const PointLight lamp(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(1.0f, 0.4f, 0.1f));
        glClearColor(0.3f, 0.35f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera.uploadData(*cellShader);
        camera.uploadData(*colorShader);
        sun.uploadData(*cellShader);
        lamp.uploadData(*cellShader);
        cellShader->use();
        // Must agree with the one sun and one lamp uploaded above.
        cellShader->setUniform("dl_count", 1);
        cellShader->setUniform("pl_count", 1);
        meshPass.begin();
        for (const auto& mesh : meshes)
            mesh->draw(true, false, 0.0f);
        meshPass.end();
        std::vector<Rgba> pixels = readPixels(kSize, kSize);
        const std::string path = pictureDirectory() + "/" + pictureName;
        EXPECT_TRUE(savePng(path, pixels, kSize, kSize)) << path;
        std::printf("picture: %s\n", path.c_str());
        return pixels;
    }

    // Counts dark pixels in columns x0 up to but not including x1, over all rows. Pixels are row
    // by row: x = 5, y = 2 is entry 2 * 200 + 5 = 405.
    static int inkIn(const std::vector<Rgba>& pixels, int x0, int x1)
    {
        int ink = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = x0; x < x1; ++x)
                ink += isInk(pixels[static_cast<std::size_t>(y * kSize + x)]);
        return ink;
    }

    static GLFWwindow* window;
};

GLFWwindow* ForwardCompatibleContext::window = nullptr;

// Makes a new material per call. It takes cellShader, so call it only after createSharedShaders
// has run.
std::shared_ptr<Material> clay()
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.9f, 0.6f, 0.3f));
    material->ambientReflection = 0.3f;
    material->diffuseReflection = 0.9f;
    return material;
}

TEST_F(ForwardCompatibleContext, DefaultPathInksPlainAndSkinnedMeshesWithoutWideLines)
{
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // Without this flag wide lines might be accepted, and the test would pass without proving
    // anything.
    ASSERT_TRUE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
    EXPECT_FALSE(contextDrawsWideLines());

    // Left: a plain box. Right: a skinned box whose one bone lifts it by a unit, so that its ink
    // is only where the hull of the skinned positions is.
    auto plain = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(1.5f, 1.5f, 1.5f), clay());
    plain->setPosition(-1.5f, 0.0f, 0.0f);
    GeometryData boned = makeBox(1.5f, 1.5f, 1.5f);
    // One entry per vertex: bone 0 with full weight, the other three slots marked -1 with weight
    // 0. Index 0 matches bones["root"] and the first entry of boneTransforms below.
    boned.boneIds.assign(boned.positions.size(), glm::ivec4(0, -1, -1, -1));
    boned.boneWeights.assign(boned.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    auto skinned = std::make_shared<Geometry>(glm::mat4(1.0f), boned, clay());
    skinned->setPosition(1.5f, 0.0f, 0.0f);
    skinned->bones["root"].index = 0;
    skinned->boneTransforms = {glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f))};

    // The second frame starts from the GL state the first one left behind. Both write the same
    // picture name, so the file shows the second.
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<Rgba> pixels = drawFrame({plain, skinned}, "forward-compatible-outlines.png");
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        // A refused glLineWidth leaves the width at 1, so this check catches an accepted wide
        // line; a refused one shows up as an error in TearDown.
        EXPECT_EQ(width, 1.0f);
        // 300 is 1.5% of the 100 * 200 pixels in a half.
        EXPECT_GT(inkIn(pixels, 0, kSize / 2), 300) << "the plain box is inked";
        EXPECT_GT(inkIn(pixels, kSize / 2, kSize), 300) << "the skinned box is inked";
    }
}

TEST_F(ForwardCompatibleContext, WireframeDrawsThinLinesWithoutAnError)
{
    auto box = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(2.0f, 2.0f, 2.0f), clay());
    drawFlags.wireframe = true;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const std::vector<Rgba> pixels = drawFrame({box}, "forward-compatible-wireframe.png");
    EXPECT_EQ(inkIn(pixels, 0, kSize), 0) << "no outline pass in wireframe";
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);

    // Going back to filled drawing must not bring in a wide line or an error either; the picture
    // of this frame is saved but its ink is not counted.
    drawFlags.wireframe = false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawFrame({box}, "forward-compatible-after-wireframe.png");
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

} // namespace
