#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/MeshPass.h"
#include "render/Shader.h"
#include "render/ShaderVariants.h"
#include "render/SharedShaders.h"
#include "tests/support/GlTest.h"

TEST(ShaderVariantDefines, GoRightAfterTheVersionLineAndKeepTheLineNumbers)
{
    const struct {
        const char* what;
        std::string source, defines, expected;
    } cases[] = {
        {"version first", "#version 430 core\nvoid main() {}\n", "#define A\n",
         "#version 430 core\n#define A\n#line 2\nvoid main() {}\n"},
        {"comment above the version", "// x\n#version 430 core\nvoid main() {}\n", "#define A\n#define B 1\n",
         "// x\n#version 430 core\n#define A\n#define B 1\n#line 3\nvoid main() {}\n"},
        {"no defines", "#version 430 core\nvoid main() {}\n", "", "#version 430 core\nvoid main() {}\n"},
        {"no version line", "void main() {}\n", "#define A\n", "#define A\nvoid main() {}\n"},
        {"only a version line", "#version 430 core", "#define A\n", "#version 430 core\n#define A\n"},
        {"empty file", "", "#define A\n", "#define A\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withDefines(c.source, c.defines), c.expected);
    }
    VariantKey key;
    EXPECT_EQ(variantDefines(key), "");
    key = {true, true, true, 1, 0};
    EXPECT_EQ(variantDefines(key), "#define NO_TEXTURE\n#define NO_HIGHLIGHT\n#define NO_SKINNING\n#define DL_COUNT 1\n"
                                   "#define PL_COUNT 0\n");
}

class ShaderVariants : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return; // no context: nothing below can run
        createSharedShaders();
    }
};

TEST_F(ShaderVariants, EachKeyIsBuiltOnceAndLeavesOutWhatItSays)
{
    const VariantKey plain{true, true, true, 1, 1};
    const auto variant = programVariant(cellShader, plain);
    ASSERT_NE(variant, cellShader);
    EXPECT_EQ(programVariant(cellShader, plain), variant) << "built once";
    EXPECT_EQ(cellShader->variants.size(), 1u);
    EXPECT_EQ(programVariant(cellShader, VariantKey{}), cellShader) << "nothing left out: the general program";
    EXPECT_EQ(programVariant(spriteShader, plain), spriteShader) << "a program without variant sources";

    const struct {
        const char* uniform;
        bool inGeneral, inPlain;
    } uniforms[] = {
        {"modelMatrix", true, true},     {"diffuseColor", true, true}, {"dl_direction[0]", true, true},
        {"hasBones", true, false},       {"hasTexture", true, false},  {"textureSampler", true, false},
        {"dl_count", true, false},       {"pl_count", true, false},    {"shininess", true, false},
    };
    for (const auto& u : uniforms) {
        SCOPED_TRACE(u.uniform);
        EXPECT_EQ(cellShader->getUniformLocation(u.uniform) != -1, u.inGeneral);
        EXPECT_EQ(variant->getUniformLocation(u.uniform) != -1, u.inPlain);
    }
    const auto skinnedOutline = programVariant(colorShader, VariantKey{});
    const auto plainOutline = programVariant(colorShader, VariantKey{false, false, true, -1, -1});
    EXPECT_EQ(skinnedOutline, colorShader);
    EXPECT_NE(plainOutline->getUniformLocation("outlineScreen"), -1);
    EXPECT_EQ(plainOutline->getUniformLocation("boneTransforms[0]"), -1);
}

TEST_F(ShaderVariants, UniformsSetOnTheGeneralProgramReachEveryVariant)
{
    const glm::mat4 before = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    cellShader->use();
    cellShader->setUniform("viewProjMatrix", before);
    cellShader->setUniform("dl_color[0]", glm::vec3(0.25f, 0.5f, 0.75f));
    // Built after the upload: it starts with the general program's values.
    const auto late = programVariant(cellShader, VariantKey{true, true, true, 1, 1});
    EXPECT_EQ(readUniformMat4(*late, "viewProjMatrix"), before);
    EXPECT_EQ(readUniformVec3(*late, "dl_color[0]"), glm::vec3(0.25f, 0.5f, 0.75f));

    // Set afterwards, with only the general program current.
    const glm::mat4 after = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    cellShader->setUniform("viewProjMatrix", after);
    cellShader->setUniform("ambientReflection", 0.125f);
    cellShader->setUniform("levels", 3);
    EXPECT_EQ(readUniformMat4(*late, "viewProjMatrix"), after);
    EXPECT_EQ(readUniformFloat(*late, "ambientReflection"), 0.125f);
    EXPECT_EQ(readUniformMat4(*cellShader, "viewProjMatrix"), after);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), cellShader->program) << "the variants are set without binding them";
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(ShaderVariants, AMeshChoosesAgainWhenItsMaterialOrTheLightsChange)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.5f));
    Geometry mesh(glm::mat4(1.0f), makeBox(1.0f, 1.0f, 1.0f), material);
    Shader* plain = &mesh.fillProgram();
    EXPECT_EQ(&mesh.fillProgram(), plain) << "kept while nothing changes";
    EXPECT_EQ(plain->getUniformLocation("textureSampler"), -1);

    material->hasTexture = true;
    Shader* textured = &mesh.fillProgram();
    EXPECT_NE(textured, plain);
    EXPECT_NE(textured->getUniformLocation("textureSampler"), -1);

    sceneLights = LightCounts{1, 0};
    EXPECT_NE(&mesh.fillProgram(), textured);
    sceneLights = LightCounts{};
    EXPECT_EQ(&mesh.fillProgram(), textured) << "back to the one built before";

    EXPECT_EQ(cellShader->variants.size(), 3u) << "plain, textured, textured without a lamp";

    // The material moved to another program (a second level set-up makes new ones).
    const auto first = cellShader;
    createSharedShaders();
    material->shader = cellShader;
    EXPECT_NE(mesh.fillProgram().program, textured->program);
    EXPECT_EQ(cellShader->variants.size(), 1u);
}

TEST_F(ShaderVariants, APassDrawsEveryFillThenTheOutlinesAskedFor)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.5f));
    Geometry outlined(glm::mat4(1.0f), makeBox(1.0f, 1.0f, 1.0f), material);
    Geometry plain(glm::mat4(1.0f), makeBox(1.0f, 1.0f, 1.0f), material);
    outlined.setPosition(-1.0f, 0.0f, -5.0f);
    plain.setPosition(1.0f, 0.0f, -5.0f);
    for (bool wireframe : {false, true}) {
        SCOPED_TRACE(wireframe ? "wireframe" : "filled");
        drawFlags.wireframe = wireframe;
        PrimitiveCounter counter;
        meshPass.begin();
        outlined.draw(true, false, 0.0f);
        plain.draw(false, false, 0.0f);
        EXPECT_EQ(counter.count(), 0u) << "nothing is drawn before the pass ends";
        PrimitiveCounter drawn;
        meshPass.end();
        EXPECT_EQ(drawn.count(), wireframe ? 24u : 36u) << "two fills and one outline, no outline as lines";
        EXPECT_FALSE(meshPass.isOpen());
    }
}
