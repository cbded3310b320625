/*
 * Follows shader variants from text to picture: the defines inserted into a source, the programs
 * built from them, the choice a mesh makes among them and the pass that finally draws. A variant
 * is the general program with unneeded features compiled out, so the tests check both what it
 * lacks and that it still receives the uniforms set on the general one. The pass tests then count
 * primitives, samples and differing pixels to show that ordering and leaving out a lamp save work
 * without changing the result. The shared shaders, sceneLights, drawFlags and meshPass are
 * globals, so tests that change them often set them back or start from known values.
 */
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/MeshPass.h"
#include "render/PointLight.h"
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
    // A count of 0 is a real value that produces PL_COUNT 0; it differs from the default key,
    // which leaves the counts open and produces no text.
    key = {true, true, true, 1, 0};
    EXPECT_EQ(variantDefines(key), "#define NO_TEXTURE\n#define NO_HIGHLIGHT\n#define NO_SKINNING\n#define DL_COUNT 1\n"
                                   "#define PL_COUNT 0\n");
}

// Gives each test a GL context and newly created shared shaders, so the variant counts checked
// below start from zero.
class ShaderVariants : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // asked for here before any GL call is made.
        if (HasFatalFailure())
            return; // no context: nothing below can run
        createSharedShaders();
    }
};

TEST_F(ShaderVariants, EachKeyIsBuiltOnceAndLeavesOutWhatItSays)
{
    const VariantKey plain{true, true, true, 1, 1};
    // The first three flags drop texture, highlight and skinning; the two numbers fix one
    // directional and one point light.
    const auto variant = programVariant(cellShader, plain);
    ASSERT_NE(variant, cellShader);
    EXPECT_EQ(programVariant(cellShader, plain), variant) << "built once";
    EXPECT_EQ(cellShader->variants.size(), 1u);
    EXPECT_EQ(programVariant(cellShader, VariantKey{}), cellShader) << "nothing left out: the general program";
    EXPECT_EQ(programVariant(spriteShader, plain), spriteShader) << "a program without variant sources";

    // A location of -1 shows that the feature's code is gone, as the linker drops uniforms that
    // nothing reads. The light counts vanish too, because the variant has them as constants, while
    // the light arrays themselves stay.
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
    // Only skinning is left out here: the bone matrices must go while the outline's own uniform
    // stays.
    const auto plainOutline = programVariant(colorShader, VariantKey{false, false, true, -1, -1});
    EXPECT_EQ(skinnedOutline, colorShader);
    EXPECT_NE(plainOutline->getUniformLocation("outlineScreen"), -1);
    EXPECT_EQ(plainOutline->getUniformLocation("boneTransforms[0]"), -1);
}

TEST_F(ShaderVariants, UniformsSetOnTheGeneralProgramReachEveryVariant)
{
    // Translation and scale give clearly different matrices, so a variant still holding the old
    // value cannot pass the second comparison.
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
    // Asks the GL itself which program is current, as a variant left bound would receive the
    // caller's next uniforms.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), cellShader->program) << "the variants are set without binding them";
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(ShaderVariants, AMeshChoosesAgainWhenItsMaterialOrTheLightsChange)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.5f));
    Geometry mesh(glm::mat4(1.0f), makeBox(1.0f, 1.0f, 1.0f), material);
    // Addresses are compared, not contents: the same pointer means that the same program object
    // was chosen again.
    Shader* plain = &mesh.fillProgram();
    EXPECT_EQ(&mesh.fillProgram(), plain) << "kept while nothing changes";
    EXPECT_EQ(plain->getUniformLocation("textureSampler"), -1);

    material->hasTexture = true;
    Shader* textured = &mesh.fillProgram();
    EXPECT_NE(textured, plain);
    EXPECT_NE(textured->getUniformLocation("textureSampler"), -1);

    // One directional light and no point light: the mesh must notice a change in the scene
    // although its material is untouched.
    sceneLights = LightCounts{1, 0};
    EXPECT_NE(&mesh.fillProgram(), textured);
    sceneLights = LightCounts{};
    EXPECT_EQ(&mesh.fillProgram(), textured) << "back to the one built before";

    EXPECT_EQ(cellShader->variants.size(), 4u) << "plain and textured, each with and without the lamp";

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
    // A box has 12 triangles. Filled, two fills and one outline make 36; in wireframe the outline
    // is skipped, leaving 24.
    for (bool wireframe : {false, true}) {
        SCOPED_TRACE(wireframe ? "wireframe" : "filled");
        drawFlags.wireframe = wireframe;
        PrimitiveCounter counter;
        meshPass.begin();
        outlined.draw(true, false, 0.0f);
        plain.draw(false, false, 0.0f);
        // Reading the count also ends this query, which must happen before the second counter
        // begins one on the same target.
        EXPECT_EQ(counter.count(), 0u) << "nothing is drawn before the pass ends";
        PrimitiveCounter drawn;
        meshPass.end();
        EXPECT_EQ(drawn.count(), wireframe ? 24u : 36u) << "two fills and one outline, no outline as lines";
        EXPECT_FALSE(meshPass.isOpen());
    }
}

// What the order is for: with the viewer known, a mesh hidden behind a nearer one fails the depth
// test instead of being shaded and then painted over.
TEST_F(ShaderVariants, APassWithAViewerDrawsTheNearestFirstSoHiddenMeshesAreNotShaded)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.5f));
    cellShader->use(); // the uniforms below go to the current program
    // With the identity matrix the quad covers half the window in each direction, and the z
    // offsets of 0.5 and -0.5 become the depths 0.75 and 0.25.
    cellShader->setUniform("viewProjMatrix", glm::mat4(1.0f)); // model space is clip space
    Geometry quad(glm::mat4(1.0f), makeQuad(1.0f, 1.0f, 0.0f), material);
    const glm::mat4 far = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.5f));
    const glm::mat4 near = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -0.5f));
    // The test window is shared by the tests before this one: start from a known state.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Also clears a wireframe flag left set by the pass test above.
    drawFlags = DrawFlags{};

    // Draws the two quads in a pass of its own and returns how many samples passed the depth test.
    // Drawn far first, both quads pass everywhere; drawn near first, the far one fails behind it.
    const auto samplesPassed = [&](bool viewerKnown, bool wireframe) {
        drawFlags.wireframe = wireframe;
        glDepthMask(GL_TRUE); // or the clear leaves the depth of the last pass
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        MeshPass pass;
        // From z = -10 the near quad is 9.5 away and the far one 10.5, so sorting must reverse the
        // order in which they are added.
        if (viewerKnown)
            pass.setViewer(glm::vec3(0.0f, 0.0f, -10.0f));
        pass.begin();
        pass.add(quad, far, false); // the far one first, as the scene list may have it
        pass.add(quad, near, false);
        GLuint query = 0;
        glGenQueries(1, &query);
        // Only end() is measured, since add() just collects the meshes.
        glBeginQuery(GL_SAMPLES_PASSED, query);
        pass.end();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        return samples;
    };
    const GLuint inTheOrderAdded = samplesPassed(false, false);
    const GLuint nearestFirst = samplesPassed(true, false);
    // Guards the next check, which would also hold if nothing were drawn, as 0 equals 2 * 0.
    EXPECT_GT(nearestFirst, 1000u) << "a quarter of the window";
    EXPECT_EQ(inTheOrderAdded, 2 * nearestFirst) << "both quads shaded in full; nearest first: " << nearestFirst;
    // The wireframe view keeps the order given: its lines lie on each other's edges.
    EXPECT_EQ(samplesPassed(true, true), samplesPassed(false, true));
    drawFlags.wireframe = false;
    for (const std::string& error : takeGlErrors())
        ADD_FAILURE() << error;
}

// A mesh the lamp cannot light is drawn with the variant without the lamp: the picture must be the
// one the lamp's own variant gives, wherever the lamp is. The lamp close in front of the box must
// show (or the case proves nothing); inside the box and far away it lights nothing.
TEST_F(ShaderVariants, AMeshTheLampCannotLightLooksTheSameWithoutIt)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.6f, 0.5f, 0.4f));
    material->ambientReflection = 0.2f;
    material->diffuseReflection = 1.0f;
    Geometry box(glm::mat4(1.0f), makeBox(2.0f, 2.0f, 2.0f), material);
    const glm::mat4 projection = glm::perspective(0.8f, 1.0f, 0.1f, 100.0f);
    cellShader->use(); // the uniforms below go to the current program
    cellShader->setUniform("viewProjMatrix", projection);
    cellShader->setUniform("camera_world", glm::vec3(0.0f));
    cellShader->setUniform("dl_direction[0]", glm::vec3(0.0f, -1.0f, -1.0f));
    cellShader->setUniform("dl_color[0]", glm::vec3(0.3f));
    cellShader->setUniform("dl_count", 1);
    cellShader->setUniform("pl_count", 1);
    // Announces one light of each kind, so the mesh's usual variant includes the lamp and leaving
    // it out is a real choice.
    sceneLights = LightCounts{1, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    drawFlags = DrawFlags{};
    // The clear colour belongs to the shared context; it is saved here and put back at the end.
    GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    // Turned so that three faces are in view.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -4.0f)) *
                            glm::rotate(glm::mat4(1.0f), 0.5f, glm::normalize(glm::vec3(0.3f, 1.0f, 0.0f)));

    // Draws the box once and returns the pixels. Without setLamp the pass knows nothing of the
    // lamp's position and keeps the lamp's variant; with it, the pass may choose the variant
    // without the lamp. The upload goes to the general program, which hands the values on to its
    // variants.
    const auto picture = [&](const PointLight& lamp, bool lampKnown) {
        lamp.uploadData(*cellShader);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        MeshPass pass;
        if (lampKnown)
            pass.setLamp({lamp.position, lamp.reach()});
        pass.begin();
        pass.add(box, model, false);
        pass.end();
        return readPixels();
    };
    // Counts pixels whose red, green or blue differs at all; each comparison adds 0 or 1, and
    // alpha is ignored.
    const auto differing = [](const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
        return count;
    };
    // These factors give a reach of about 17.85, far less than the more than 42 units between the
    // box and the lamp at z = 40.
    const glm::vec3 attenuation(1.0f, 0.4f, 0.1f);
    const struct {
        const char* where;
        glm::vec3 position;
        bool shows;
    } lamps[] = {
        {"close in front of the box", glm::vec3(0.0f, 0.5f, -1.5f), true},
        {"inside the box", glm::vec3(0.2f, -0.3f, -4.1f), false},
        {"beyond its reach", glm::vec3(0.0f, 0.0f, 40.0f), false},
    };
    // The baseline: a black lamp adds no light but still goes through the lamp's variant, so
    // differences from it come from the light and not from another program.
    const std::vector<Rgba> dark = picture(PointLight(glm::vec3(0.0f), glm::vec3(0.0f), attenuation), false);
    for (const auto& l : lamps) {
        SCOPED_TRACE(l.where);
        const PointLight lamp(l.position, glm::vec3(1.0f), attenuation);
        const std::vector<Rgba> withLamp = picture(lamp, false);
        // The picture must match to the last pixel, whichever variant the pass picked.
        EXPECT_EQ(differing(picture(lamp, true), withLamp), 0u);
        if (l.shows)
            EXPECT_GT(differing(withLamp, dark), 1000u) << "the lamp lights the box";
        else
            EXPECT_EQ(differing(withLamp, dark), 0u);
    }
    // Other tests choose their variants from these counts, so the defaults are restored.
    sceneLights = LightCounts{};
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    for (const std::string& error : takeGlErrors())
        ADD_FAILURE() << error;
}
