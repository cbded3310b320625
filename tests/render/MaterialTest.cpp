/*
 * Exercises `Material` against a live GL context. Helpers write small image files to the temporary
 * directory, a material loads them, and the tests read the outcome back from GL as uniform values,
 * texture bindings and texels. GL state carries over from call to call, so the current program,
 * the active unit and the bound texture are set up before the step that depends on them. The
 * texture cache is shared state too, which the sharing test empties before it counts entries. The
 * last test compares materials by `drawsLike` and uploads nothing.
 */
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"
#include "render/Material.h"

namespace {

// A program that reads every material uniform, so none of them is optimised away.
std::shared_ptr<Shader> materialProgram()
{
    // The result of the sum doesn't matter, since nothing is drawn. Each uniform only has to reach
    // `color`, because a uniform the linker drops has no location to read it back from.
    return programFromSource(
        "#version 430 core\nlayout(location = 0) in vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }",
        "#version 430 core\nuniform vec3 diffuseColor;\nuniform float ambientReflection, diffuseReflection,"
        " specularReflection, shininess;\nuniform int hasTexture, levels, hasSpecMap;\n"
        "uniform sampler2D textureSampler;\nout vec4 color;\nvoid main() {\n"
        " color = vec4(diffuseColor * (ambientReflection + diffuseReflection + specularReflection + shininess)"
        " + float(hasTexture + levels + hasSpecMap), 1.0) + texture(textureSampler, vec2(0.5));\n}");
}

// Relative to the working directory through "assets/textures/", since loadTexture adds that prefix.
std::string textureName(const std::string& absolutePath)
{
    // Climbing past the root stays at the root, so more ".." than the working directory is deep
    // does no harm, while fewer would miss the file. The argument must begin with a slash, as it
    // is joined on directly: "/tmp/green.dds" ends up as "../.." and so on, then "/tmp/green.dds".
    return "../../../../../../../../.." + absolutePath;
}

std::string writePpm(const std::string& name)
{
    // 4 x 2, P6: top row red, bottom row blue.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    FILE* out = std::fopen(path.c_str(), "wb");
    // The single newline after 255 ends the header; the pixel bytes must follow at once.
    std::fprintf(out, "P6\n4 2\n255\n");
    // The length of 3 is passed explicitly because a pixel contains zero bytes, at which a string
    // function would stop. Both loops together write 8 pixels, 24 bytes.
    for (int i = 0; i < 4; ++i)
        std::fwrite("\xff\x00\x00", 1, 3, out);
    for (int i = 0; i < 4; ++i)
        std::fwrite("\x00\x00\xff", 1, 3, out);
    // Closing flushes the buffered bytes, so the file is complete before a caller loads it.
    std::fclose(out);
    return path.string();
}

// GL reports the 2D binding of the active unit only, so this switches to `unit`, asks, and
// switches back. The caller's active unit is unchanged afterwards.
GLint boundTexture(GLenum unit)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(unit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(static_cast<GLenum>(active));
    return bound;
}

// Reads all of level 0 and returns its first texel, the start of GL's row 0. GL doesn't know the
// buffer's size, so level 0 may have at most 64 texels; the 4 x 8 file below needs 32. The texture
// stays bound on the active unit afterwards.
Rgba firstTexel(GLuint texture)
{
    std::vector<Rgba> pixels(64);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels[0];
}

} // namespace

using MaterialTest = GlTest;

TEST_F(MaterialTest, StartsPlainAndSendsItsUniformsWithoutATexture)
{
    auto program = materialProgram();
    Material material(program, glm::vec3(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(material.shader, program);
    EXPECT_EQ(material.ambientReflection, 0.0f);
    EXPECT_EQ(material.shininess, 0.0f);
    EXPECT_FALSE(material.hasTexture);
    EXPECT_EQ(material.texture, 0u);
    EXPECT_FALSE(material.hasSpecMap);

    material.ambientReflection = 0.3f;
    material.diffuseReflection = 0.9f;
    material.specularReflection = 0.25f;
    material.shininess = 8.0f;
    // A fresh, nonzero name on unit 0 shows up any change of the binding, even one to texture 0.
    GLuint sentinel = 0;
    glGenTextures(1, &sentinel);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sentinel);

    // glUniform calls write to the program in use, so it is made current before the uniforms are
    // sent.
    program->use();
    material.setUniforms();
    EXPECT_EQ(readUniformVec3(*program, "diffuseColor"), glm::vec3(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(readUniformFloat(*program, "ambientReflection"), 0.3f);
    EXPECT_EQ(readUniformFloat(*program, "diffuseReflection"), 0.9f);
    EXPECT_EQ(readUniformFloat(*program, "specularReflection"), 0.25f);
    EXPECT_EQ(readUniformFloat(*program, "shininess"), 8.0f);
    EXPECT_EQ(readUniformInt(*program, "hasTexture"), 0);
    EXPECT_EQ(readUniformInt(*program, "levels"), 1);
    EXPECT_EQ(readUniformInt(*program, "hasSpecMap"), 0);
    EXPECT_EQ(static_cast<GLuint>(boundTexture(GL_TEXTURE0)), sentinel) << "no texture bound without one";
    glDeleteTextures(1, &sentinel);
}

TEST_F(MaterialTest, LoadedDdsTextureIsBoundOnUnitZero)
{
    DdsFile file;
    // In 5:6:5 bits, 0x07E0 sets the six green bits and nothing else, so green is 63 of 63 and
    // reads back as 255.
    file.data = solidDxt1Block(0x07E0); // green
    const std::string path = writeDds("green.dds", file);
    auto program = materialProgram();
    Material material(program, glm::vec3(0.0f));
    material.loadTexture(textureName(path));
    EXPECT_TRUE(material.hasTexture);
    ASSERT_NE(material.texture, 0u);
    EXPECT_EQ(firstTexel(material.texture).g, 255);

    // With unit 5 active, finding unit 0 active afterwards proves that `setUniforms` selected it.
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, 0);
    program->use();
    material.setUniforms();
    EXPECT_EQ(readUniformInt(*program, "hasTexture"), 1);
    // A sampler uniform holds the number of a texture unit, not a texture name.
    EXPECT_EQ(readUniformInt(*program, "textureSampler"), 0);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(boundTexture(GL_TEXTURE0)), material.texture);
}

TEST_F(MaterialTest, MissingDdsFileIsSilentAndSamplesWhite)
{
    Material material(materialProgram(), glm::vec3(0.0f));
    // Capturing starts once the program and material exist, so only output from the load counts.
    CaptureStdout capture;
    material.loadTexture("no-such-texture.dds");
    EXPECT_EQ(capture.text(), "");
    // A failed load still leaves the material textured, with a white texture of its own.
    EXPECT_TRUE(material.hasTexture);
    ASSERT_NE(material.texture, 0u);
    const Rgba texel = firstTexel(material.texture);
    EXPECT_EQ(texel.r, 255);
    EXPECT_EQ(texel.g, 255);
    EXPECT_EQ(texel.b, 255);
}

// A level of thousands of boxes holds one texture per file: every material that loads a file shares
// its texture, which lives while a material or the cache holds it; a changed file is read anew.
TEST_F(MaterialTest, MaterialsLoadingOneFileShareItsTexture)
{
    DdsFile file;
    const std::string path = writeDds("black.dds", file);
    // Entries left by earlier tests in this process would upset the count of 1 below.
    releaseTextureCache();
    // Declared outside the block so that the name can still be checked once both materials are
    // gone.
    GLuint shared = 0;
    {
        Material first(materialProgram(), glm::vec3(0.0f));
        Material second(materialProgram(), glm::vec3(0.0f));
        first.loadTexture(textureName(path));
        second.loadTexture(textureName(path));
        shared = first.texture;
        EXPECT_EQ(second.texture, shared) << "read and uploaded once";
        first.loadTexture(textureName(path));
        EXPECT_EQ(first.texture, shared) << "loading again keeps the same texture";
        EXPECT_EQ(cachedTextureCount(), 1u);

        // Another file's texture, then the same file changed: each its own texture.
        file.data = solidDxt1Block(0x07E0);
        const std::string other = writeDds("green.dds", file);
        second.loadTexture(textureName(other));
        EXPECT_NE(second.texture, shared);
        EXPECT_EQ(firstTexel(second.texture).g, 255);
        // Two 4 x 4 blocks of 8 bytes make 4 x 8 texels, hence 16 bytes. The rewritten file thus
        // differs in length as well as in content.
        file.height = 8;
        file.linearSize = 16;
        file.data = std::vector<unsigned char>(4 * 8 / 2, 0);
        writeDds("black.dds", file);
        first.loadTexture(textureName(path));
        EXPECT_NE(first.texture, shared) << "a changed file is read anew";
        // `second` moved on to the green file and `first` to the rewritten one, so the cache is
        // the last holder.
        EXPECT_TRUE(glIsTexture(shared)) << "the cache still holds the old one";
        releaseTextureCache();
        EXPECT_FALSE(glIsTexture(shared)) << "no material holds the old one any more";
        // From here `shared` names the new texture, which only `first` still holds after the
        // release.
        shared = first.texture;
        EXPECT_TRUE(glIsTexture(shared)) << "a material's texture outlives the cache's release";
    }
    EXPECT_FALSE(glIsTexture(shared)) << "deleted with its last share";
}

TEST_F(MaterialTest, LoadImagePrintsDevilsDescriptionAndUploadsBottomRowFirst)
{
    const std::string path = writePpm("kesto-render-image.ppm");
    Material material(materialProgram(), glm::vec3(0.0f));
    CaptureStdout capture;
    material.loadImage(path);
    EXPECT_EQ(capture.text(), "Width: 4, Height 2, Bytes per Pixel 3 Format IL_RGB Data type:  IL_UNSIGNED_BYTE0\n0\n");
    EXPECT_TRUE(material.hasTexture);
    ASSERT_NE(material.texture, 0u);
    GLint width = 0;
    GLint internalFormat = 0;
    // The level queries below answer for the bound texture, so it is bound first.
    glBindTexture(GL_TEXTURE_2D, material.texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(internalFormat, GL_RGBA8);
    const Rgba bottomLeft = firstTexel(material.texture);
    // The file stores its red row first and its blue row last, so blue in texel 0 means the rows
    // were turned over.
    EXPECT_EQ(bottomLeft.b, 255) << "GL row 0 is the image's bottom row";
    EXPECT_EQ(bottomLeft.r, 0);
    EXPECT_EQ(bottomLeft.a, 255);
}

TEST_F(MaterialTest, LoadImageFailurePrintsTheErrorAndThePath)
{
    Material material(materialProgram(), glm::vec3(0.5f));
    CaptureStdout capture;
    material.loadImage("assets/models/no-such-image.png");
    const std::string text = capture.text();
    // DevIL's error code (a number) on one line, then the path.
    const std::size_t lineEnd = text.find('\n');
    // Stops here if there is no line end, since the checks below split the text at it and
    // `std::stoi` throws on text without a number.
    ASSERT_NE(lineEnd, std::string::npos);
    // DevIL uses 0 for no error, so a real failure prints a positive code.
    EXPECT_GT(std::stoi(text.substr(0, lineEnd)), 0);
    EXPECT_EQ(text.substr(lineEnd + 1), "assets/models/no-such-image.png\n");
    EXPECT_TRUE(material.hasTexture);
    ASSERT_NE(material.texture, 0u) << "never texture 0, which is incomplete";
    EXPECT_EQ(firstTexel(material.texture).r, 255);
}

// Meshes whose materials draw alike share one draw: any uniform or texture that differs, or a
// material that sets more than these (a subclass), keeps them apart.
TEST_F(MaterialTest, DrawsLikeOnlyAPlainMaterialThatSetsTheSameUniformsAndTexture)
{
    // Adds no members, so a refusal can come only from its type, not from a differing value.
    struct Shadowy : Material {
        using Material::Material;
    };
    auto shader = std::make_shared<Shader>();
    auto other = std::make_shared<Shader>();
    // Applies `change` last, so it overrides the common values. Highlight and shininess keep their
    // initial 0, which the rows below move away from.
    const auto make = [&](auto change) {
        auto material = std::make_shared<Material>(shader, glm::vec3(0.2f, 0.4f, 0.6f));
        material->ambientReflection = 0.3f;
        material->diffuseReflection = 0.9f;
        change(*material);
        return material;
    };
    const auto reference = make([](Material&) {});
    const struct {
        const char* what;
        std::function<void(Material&)> change;
        bool alike;
    } cases[] = {
        {"the same values", [](Material&) {}, true},
        {"another colour", [](Material& m) { m.diffuseColor.b = 0.61f; }, false},
        {"another ambient share", [](Material& m) { m.ambientReflection = 0.31f; }, false},
        {"another diffuse share", [](Material& m) { m.diffuseReflection = 0.8f; }, false},
        {"a highlight", [](Material& m) { m.specularReflection = 0.5f; }, false},
        {"another shininess", [](Material& m) { m.shininess = 2.0f; }, false},
        {"a texture", [](Material& m) { m.hasTexture = true; }, false},
        {"a spec map", [](Material& m) { m.hasSpecMap = true; }, false},
        {"another program", [&](Material& m) { m.shader = other; }, false},
        {"a texture name unused without a texture", [](Material& m) { m.texture = 0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto material = make(c.change);
        // Asked both ways round, since the answer must not depend on which material is the caller.
        EXPECT_EQ(material->drawsLike(*reference), c.alike);
        EXPECT_EQ(reference->drawsLike(*material), c.alike);
    }

    // Textured: the same texture object or not (the names are never bound here).
    const auto textured = make([](Material& m) { m.hasTexture = true; });
    const auto sameTexture = make([](Material& m) { m.hasTexture = true; });
    EXPECT_TRUE(textured->drawsLike(*sameTexture));
    // Only compared as a number; it must be back to 0 before the materials are destroyed.
    textured->texture = 900001;
    EXPECT_FALSE(textured->drawsLike(*sameTexture)) << "another texture";
    sameTexture->texture = 900001;
    EXPECT_TRUE(textured->drawsLike(*sameTexture));
    textured->texture = sameTexture->texture = 0; // not GL's: nothing to delete
    // Given the same shader and values as `reference`, which leaves the type as the only
    // difference.
    Shadowy subclass(shader, glm::vec3(0.2f, 0.4f, 0.6f));
    subclass.ambientReflection = 0.3f;
    subclass.diffuseReflection = 0.9f;
    EXPECT_FALSE(subclass.drawsLike(*reference)) << "a subclass may set uniforms of its own";
    EXPECT_FALSE(reference->drawsLike(subclass));
}
