// Model import on COLLADA fixtures of our own and on hand-built Assimp scenes that no file
// validation would let through.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "render/Animation.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/ModelImport.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

namespace {

// Fixture paths are relative, so the tests must run with a working directory from which
// "tests/import/fixtures/" resolves. Three routes lead into the import from here. importModel
// takes a fixture file through the whole chain, processNode takes a scene that was loaded or built
// in memory and skips the file step, and importMaterial and findSkeletonRoot are called alone for
// single rules. Results are mostly checked by reading the GL buffers back, so they show what was
// uploaded and not what the import meant to upload.
const std::string kFixtures = "tests/import/fixtures/";

// Shared ground for the import tests: a GL environment from GlTest plus the shared shaders.
// Imported materials are compared with cellShader by pointer, so it has to exist before a test
// imports anything.
class ModelImportTest : public GlTest {
protected:
    // The base set-up runs first because creating shaders needs the GL context. The shaders are
    // created only while cellShader is still null, so a later test in the same process reuses them
    // if they are still set.
    void SetUp() override
    {
        GlTest::SetUp();
        if (!cellShader)
            createSharedShaders();
    }
};

// Keeps the order of the pointers, so callers can check the order of linking as well as the set of
// names. Null entries are not allowed, since each pointer is dereferenced.
std::vector<std::string> boneNames(const std::vector<BoneNode*>& bones)
{
    std::vector<std::string> names;
    for (const BoneNode* bone : bones)
        names.push_back(bone->name);
    return names;
}

// Finds a vertex by exact float comparison, which suits small fixture coordinates that are copied
// without arithmetic. On a miss the test is marked failed but goes on, and the result is
// positions.size(), so a caller must check it against its array before indexing.
size_t vertexAt(const std::vector<glm::vec3>& positions, const glm::vec3& p)
{
    const auto found = std::find(positions.begin(), positions.end(), p);
    EXPECT_NE(found, positions.end()) << "no vertex at " << p.x << " " << p.y << " " << p.z;
    return static_cast<size_t>(found - positions.begin());
}

// ---- Static meshes ----------------------------------------------------------------------------

TEST_F(ModelImportTest, StaticModelPrintsItsTraceAndKeepsOnlyTopLevelMeshes)
{
    // The capture has to exist before importModel runs, because the trace is printed during the
    // import.
    CaptureStdout capture;
    const std::shared_ptr<Geometry> root = importModel(kFixtures + "static.dae");
    const std::vector<std::string> lines = splitLines(capture.text());

    // The DevIL lines of the texture (their own format) sit between the texture line and the next
    // full geometry; everything else is exact.
    const std::vector<std::string> expected = {
        "Created empty geometry",
        "Plain from parent scene",
        "Set full geometry",
        "Textured from parent scene",
        "Diffuse Texture: ../../tests/import/fixtures/checker.png",
        "Set full geometry",
        "Group from parent scene",
        "Pair from parent scene",
        "Set full geometry",
    };
    // Keeping just the lines that match an expected one drops foreign output while order and
    // repeats still count: a second "Set full geometry" in the wrong place, or a missing one,
    // makes the lists differ. The size check further down limits what was dropped: 9 expected
    // lines plus 2 gives at most 11.
    std::vector<std::string> ours;
    for (const std::string& line : lines) {
        if (std::find(expected.begin(), expected.end(), line) != expected.end())
            ours.push_back(line);
    }
    const std::string all = capture.text();
    EXPECT_EQ(ours, expected) << all;
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_LE(lines.size(), expected.size() + 2) << "only DevIL's lines may come on top:\n" << all;

    ASSERT_TRUE(root);
    EXPECT_FALSE(root->hasBuffers);
    // Plain, Textured and Pair; Group has no mesh of its own, Nested and GroupChild are too deep.
    ASSERT_EQ(root->children.size(), 3u);
    for (const auto& child : root->children) {
        EXPECT_TRUE(child->hasBuffers);
        EXPECT_FALSE(child->hasBones);
        EXPECT_TRUE(child->bones.empty());
        EXPECT_EQ(child->rootBone, nullptr);
        EXPECT_TRUE(child->children.empty());
    }
    // The root turns model +Z to world +Y.
    const glm::vec4 up = root->uprightRotation * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    // The input vector has w = 0, so it is a direction and a translation in the matrix could not
    // affect the result. The correction is kept in uprightRotation, and rotation stays at
    // identity.
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
    EXPECT_EQ(root->rotation, glm::mat4(1.0f));
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(ModelImportTest, MeshesBecomeBuffersWithTheirNodeTransformAndMaterial)
{
    CaptureStdout quiet;
    const std::shared_ptr<Geometry> root = importModel(kFixtures + "static.dae");
    ASSERT_EQ(root->children.size(), 3u);
    const Geometry& plain = *root->children[0];
    const Geometry& textured = *root->children[1];

    // Plain: a triangle without texture coordinates, so no uv buffer.
    EXPECT_EQ(plain.uvBuffer, 0u);
    EXPECT_EQ(plain.indexCount, 3u);
    // An exact comparison in order: the import must upload the three corners as Assimp delivers
    // them, without applying the node's transform. That transform stays separate in
    // localTransform.
    EXPECT_EQ(readBuffer<glm::vec3>(plain.positionBuffer),
              (std::vector<glm::vec3>{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}}));
    EXPECT_EQ(readBuffer<glm::vec3>(plain.normalBuffer).size(), 3u);
    // glm indexes columns, so [3] is the translation. Assimp stores matrices by rows; copied
    // without transposing, the 10 would land in [0][3] and this column would read (0, 0, 0, 1).
    EXPECT_EQ(plain.localTransform[3], glm::vec4(10.0f, 0.0f, 0.0f, 1.0f)) << "node matrix read row-major";
    ASSERT_TRUE(plain.material);
    EXPECT_EQ(plain.material->shader, cellShader);
    EXPECT_NEAR(plain.material->diffuseColor.r, 0.8f, 1e-6f);
    EXPECT_NEAR(plain.material->diffuseColor.g, 0.1f, 1e-6f);
    EXPECT_NEAR(plain.material->diffuseColor.b, 0.1f, 1e-6f);
    // The factors 0.3 and 0.9 do not come from the file: a material without properties gets the
    // same two further down. The shininess of 20 is read, as the value without a property is 1.
    EXPECT_FLOAT_EQ(plain.material->ambientReflection, 0.3f);
    EXPECT_FLOAT_EQ(plain.material->diffuseReflection, 0.9f);
    EXPECT_FLOAT_EQ(plain.material->shininess, 20.0f);
    EXPECT_FALSE(plain.material->hasTexture);

    // Textured: uvs and the diffuse texture, read through DevIL.
    EXPECT_NE(textured.uvBuffer, 0u);
    EXPECT_EQ(readBuffer<glm::vec2>(textured.uvBuffer).size(), 3u);
    EXPECT_TRUE(textured.material->hasTexture);
    EXPECT_NE(textured.material->texture, 0u);
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(ModelImportTest, SeveralMeshesOnOneNodeAreCombinedWithOffsetIndices)
{
    CaptureStdout quiet;
    const std::shared_ptr<Geometry> root = importModel(kFixtures + "static.dae");
    ASSERT_EQ(root->children.size(), 3u);
    const Geometry& pair = *root->children[2];

    const std::vector<glm::vec3> positions = readBuffer<glm::vec3>(pair.positionBuffer);
    const std::vector<unsigned> indices = readBuffer<unsigned>(pair.indexBuffer);
    // Sizes are checked with ASSERT because the loop below indexes both arrays. Two meshes with 1
    // and 2 triangles give 3 * 3 = 9 indices.
    ASSERT_EQ(positions.size(), 7u); // the triangle's 3 and the square's 4
    ASSERT_EQ(indices.size(), 9u);
    EXPECT_EQ(pair.indexCount, 9u);
    // Every triangle lies wholly within one of the two meshes: 3 corners with z = 0 (the triangle)
    // or 3 with z = 1 (the square), never a mix.
    int triangleFaces = 0;
    int squareFaces = 0;
    // Which mesh comes first is not assumed. The mix check alone would not be enough: if the
    // square came second and its indices were not shifted by 3, a face 0, 1, 2 would lie wholly on
    // the triangle and pass. The counts of 1 and 2 faces after the loop catch that case.
    for (size_t f = 0; f < 3; ++f) {
        float z[3];
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(indices[f * 3 + k], positions.size());
            z[k] = positions[indices[f * 3 + k]].z;
        }
        EXPECT_TRUE(z[0] == z[1] && z[1] == z[2]) << "face " << f << " mixes the meshes";
        (z[0] == 0.0f ? triangleFaces : squareFaces) += 1;
    }
    EXPECT_EQ(triangleFaces, 1);
    EXPECT_EQ(squareFaces, 2);
    EXPECT_EQ(readBuffer<glm::vec3>(pair.normalBuffer).size(), 7u);
}

// ---- Skinned meshes ---------------------------------------------------------------------------

TEST_F(ModelImportTest, SkeletonBelowAnArmatureNodeIsFoundAndLinkedByName)
{
    CaptureStdout capture;
    const std::shared_ptr<Geometry> root = importModel(kFixtures + "skinned.dae");
    const std::vector<std::string> lines = splitLines(capture.text());
    // The file's fifth influence has already been dropped by Assimp's weight limit: no error line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Created empty geometry", "Armature from parent scene",
                                               "Body from parent scene", "Set full geometry"}));

    ASSERT_EQ(root->children.size(), 1u);
    const Geometry& body = *root->children[0];
    EXPECT_TRUE(body.hasBones);
    EXPECT_NE(body.boneIdBuffer, 0u);
    EXPECT_NE(body.boneWeightBuffer, 0u);
    ASSERT_EQ(body.bones.size(), 5u);
    ASSERT_EQ(body.boneTransforms.size(), 5u);
    // The transforms start as identity, one for each bone, so a skinned mesh that has not been
    // animated yet is drawn in its rest pose.
    for (const glm::mat4& m : body.boneTransforms)
        EXPECT_EQ(m, glm::mat4(1.0f));

    // Root sits below the non-bone node "Armature"; Bone3 below the non-bone "Spacer" stays unlinked.
    ASSERT_NE(body.rootBone, nullptr);
    EXPECT_EQ(body.rootBone->name, "Root");
    // The comparison is by address, because rootBone and the children lists are plain pointers to
    // entries of this map. Pointers left over from a map that was copied would carry the right
    // names but refer to other nodes.
    EXPECT_EQ(body.rootBone, &body.bones.at("Root")) << "the root points into the geometry's own map";
    EXPECT_EQ(boneNames(body.rootBone->children), (std::vector<std::string>{"Bone1", "Bone2", "Bone4"}));
    EXPECT_TRUE(body.bones.at("Bone3").children.empty());

    // Indices in the order of the mesh's bone list; offsets converted to column-major.
    EXPECT_EQ(body.bones.at("Root").index, 0u);
    EXPECT_EQ(body.bones.at("Bone4").index, 4u);
    // The offset leads from mesh space into the bone's own space, so it holds the inverse of the
    // bone's rest position. Bone1 rests at x = 1, which gives -1 in the translation column.
    EXPECT_EQ(body.bones.at("Bone1").offset[3], glm::vec4(-1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(body.bones.at("Bone2").offset[3], glm::vec4(0.0f, -1.0f, 0.0f, 1.0f));
    EXPECT_EQ(body.bones.at("Bone3").offset[3], glm::vec4(0.0f, 0.0f, -1.0f, 1.0f));

    // Every vertex's weights sum to 1 over at most four bones that exist.
    const std::vector<glm::ivec4> ids = readBuffer<glm::ivec4>(body.boneIdBuffer);
    const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(body.boneWeightBuffer);
    ASSERT_EQ(ids.size(), 4u);
    ASSERT_EQ(weights.size(), 4u);
    for (size_t v = 0; v < ids.size(); ++v) {
        // The limit step of Assimp scales the remaining weights back to a sum of 1 after dropping
        // the weakest. Without that step the conversion keeps the first four as they are, as the
        // test with five influences shows.
        EXPECT_NEAR(weights[v].x + weights[v].y + weights[v].z + weights[v].w, 1.0f, 1e-5f) << "vertex " << v;
        // The ids of unused slots are checked too: the shader may index its bone array with them
        // even when their weight is 0, so the filler must be a valid index.
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_GE(ids[v][slot], 0);
            EXPECT_LT(ids[v][slot], 5);
        }
    }
}

TEST_F(ModelImportTest, AnimationsAreCopiedWithKeysInStoredOrder)
{
    CaptureStdout quiet;
    const std::shared_ptr<Geometry> root = importModel(kFixtures + "skinned.dae");
    ASSERT_EQ(root->animations.size(), 1u);
    const Animation& animation = root->animations[0];
    // Assimp's COLLADA reader counts in milliseconds.
    EXPECT_DOUBLE_EQ(animation.duration, 2000.0);
    EXPECT_DOUBLE_EQ(animation.ticksPerSecond, 1000.0);
    ASSERT_EQ(animation.channels.size(), 2u);

    const Channel& rootChannel = animation.channels.at("Root");
    EXPECT_EQ(rootChannel.nodeName, "Root");
    ASSERT_EQ(rootChannel.positionKeys.size(), 3u);
    EXPECT_FLOAT_EQ(rootChannel.positionKeys[1].time, 1000.0f);
    EXPECT_EQ(rootChannel.positionKeys[1].value, glm::vec3(0.0f, 0.0f, 2.0f));

    const Channel& bone1 = animation.channels.at("Bone1");
    ASSERT_EQ(bone1.rotationKeys.size(), 3u);
    // A quarter turn about z, stored x, y, z, w.
    const float* stored = glm::value_ptr(bone1.rotationKeys[1].value);
    EXPECT_NEAR(stored[0], 0.0f, 1e-6f);
    EXPECT_NEAR(stored[1], 0.0f, 1e-6f);
    EXPECT_NEAR(stored[2], 0.70710678f, 1e-6f);
    EXPECT_NEAR(stored[3], 0.70710678f, 1e-6f);

    ASSERT_EQ(root->children.size(), 1u);
    const Geometry& body = *root->children[0];
    // The mesh carries the animation as well as the root, since animateSkeleton is given the mesh
    // geometry alone and has to find its channels there.
    ASSERT_EQ(body.animations.size(), 1u);
    EXPECT_EQ(body.animations[0].channels.size(), 2u);
}

TEST_F(ModelImportTest, FiveInfluencesPrintTheErrorOnceAndKeepTheFirstFour)
{
    // Without Assimp's own weight limit the fifth influence reaches the conversion.
    const aiScene* scene =
        aiImportFile((kFixtures + "skinned.dae").c_str(), kModelPostProcessFlags & ~aiProcess_LimitBoneWeights);
    ASSERT_NE(scene, nullptr);
    Geometry root;
    const aiNode* body = scene->mRootNode->FindNode("Body");
    ASSERT_NE(body, nullptr);
    CaptureStdout capture;
    // Calling processNode directly on the body node leaves out the file check and the walk from
    // the scene root, so root receives just this one child and the trace has no line for the
    // armature.
    processNode(root, scene, body);
    const std::vector<std::string> lines = splitLines(capture.text());
    EXPECT_EQ(lines, (std::vector<std::string>{"Body from parent scene", "ERROR: TOO MANY BONEWEIGHTS (>4)",
                                               "Set full geometry"}));

    ASSERT_EQ(root.children.size(), 1u);
    const Geometry& geometry = *root.children[0];
    const std::vector<glm::vec3> positions = readBuffer<glm::vec3>(geometry.positionBuffer);
    const std::vector<glm::ivec4> ids = readBuffer<glm::ivec4>(geometry.boneIdBuffer);
    const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(geometry.boneWeightBuffer);
    // The vertex is looked up by its position because the post-processing steps may reorder
    // vertices, so its number in the file says nothing about its number here.
    const size_t v = vertexAt(positions, glm::vec3(0.0f));
    ASSERT_LT(v, ids.size());
    // Root, Bone1, Bone2, Bone3 in the order the bones are listed; Bone4 (0.25) is dropped.
    EXPECT_EQ(ids[v], glm::ivec4(0, 1, 2, 3));
    // The kept weights are not scaled up: 0.1 + 0.2 + 0.3 + 0.15 = 0.75. The choice goes by order
    // and not by strength, so 0.25 is dropped although it is larger than three of those kept.
    EXPECT_EQ(weights[v], glm::vec4(0.1f, 0.2f, 0.3f, 0.15f));
    // The scene came from aiImportFile, so it goes back through aiReleaseImport. The values
    // checked above were read from GL buffers, which do not depend on it.
    aiReleaseImport(scene);
}

TEST_F(ModelImportTest, SkinnedModelAnimatesAndUploadsItsBones)
{
    CaptureStdout quiet;
    const std::shared_ptr<Geometry> root = importModel(kFixtures + "skinned.dae");
    ASSERT_EQ(root->children.size(), 1u);
    Geometry& body = *root->children[0];
    const unsigned rootIndex = body.bones.at("Root").index;
    const unsigned bone1Index = body.bones.at("Bone1").index;
    const unsigned bone2Index = body.bones.at("Bone2").index;

    // 500 ms = 500 ticks: Root halfway up to z = 2, Bone1 halfway to its quarter turn.
    animateSkeleton(body, true, 500.0f, *cellShader);
    EXPECT_FLOAT_EQ(body.animationClock, 500.0f);
    const glm::mat4 rootGlobal = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // The factors apply from right to left: the offset brings a vertex into the bone's space, then
    // come the bone's rotation, its position and the parent's transform. 0.78539816 is 45 degrees,
    // half of the quarter turn. Root is compared without an offset below, which relies on the
    // offset of Root in the fixture being identity.
    const glm::mat4 bone1Global = rootGlobal * glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f)) *
                                  glm::rotate(glm::mat4(1.0f), 0.78539816f, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 expectedBone1 = bone1Global * body.bones.at("Bone1").offset;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(body.boneTransforms[rootIndex][c][r], rootGlobal[c][r], 1e-5f);
            EXPECT_NEAR(body.boneTransforms[bone1Index][c][r], expectedBone1[c][r], 1e-5f);
        }
    // Bone2 is a child of Root but does not take over its parent's movement: a bone without a
    // channel is not written at all.
    EXPECT_EQ(body.boneTransforms[bone2Index], glm::mat4(1.0f)) << "no channel: keeps its identity";

    // The uploaded array holds the same matrices.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Uniforms set with glUniform go to the program in use, so animateSkeleton has to make the
    // given shader current before it uploads.
    EXPECT_EQ(static_cast<GLuint>(current), cellShader->program);
    // Asks GL for one element of the array by name, which tests the upload apart from the copy in
    // boneTransforms. The matrix starts at zero, so a lookup that finds no such uniform cannot
    // pass for an identity or a correct pose.
    const auto uploaded = [&](unsigned index) {
        glm::mat4 m(0.0f);
        const std::string name = "boneTransforms[" + std::to_string(index) + "]";
        glGetUniformfv(cellShader->program, glGetUniformLocation(cellShader->program, name.c_str()),
                       glm::value_ptr(m));
        return m;
    };
    EXPECT_EQ(uploaded(bone1Index), body.boneTransforms[bone1Index]);

    // Not animating: the clock stands and the same pose is uploaded again.
    const std::vector<glm::mat4> before = body.boneTransforms;
    // The 500 ms passed in must be ignored while the flag is false. Two calls would also reveal
    // time that is stored up by the first and applied by the second.
    animateSkeleton(body, false, 500.0f, *cellShader);
    animateSkeleton(body, false, 500.0f, *cellShader);
    EXPECT_FLOAT_EQ(body.animationClock, 500.0f);
    EXPECT_EQ(body.boneTransforms, before);
    EXPECT_EQ(uploaded(bone1Index), before[bone1Index]);

    // 2500 ms loops to 500 ticks: the same pose again.
    animateSkeleton(body, true, 2000.0f, *cellShader);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(body.boneTransforms[bone1Index][c][r], before[bone1Index][c][r], 1e-5f);
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(ModelImportTest, SkinnedGeometryWithoutAnimationOrRootDrawsItsRestPose)
{
    CaptureStdout quiet;
    // Each variant changes its model, so it imports a fresh one. With either the animations or the
    // root bone gone there is nothing to evaluate, and the transforms must keep the identity they
    // were created with.
    for (int variant = 0; variant < 2; ++variant) {
        const std::shared_ptr<Geometry> root = importModel(kFixtures + "skinned.dae");
        ASSERT_EQ(root->children.size(), 1u);
        Geometry& body = *root->children[0];
        if (variant == 0)
            body.animations.clear();
        else
            body.rootBone = nullptr;
        animateSkeleton(body, true, 500.0f, *cellShader);
        for (const glm::mat4& m : body.boneTransforms)
            EXPECT_EQ(m, glm::mat4(1.0f)) << (variant == 0 ? "no animation" : "no root bone");
    }
}

// ---- Unreadable files -------------------------------------------------------------------------

TEST_F(ModelImportTest, UnreadableOrRunawayFilePrintsOneLineAndGivesAnEmptyModel)
{
    // runaway.dae would keep the importer busy for minutes and take gigabytes: its check stops
    // at the limits and the game does not repeat the import.
    for (const std::string name : {"missing.dae", "garbage.dae", "runaway.dae"}) {
        const std::string path = kFixtures + name;
        // The clock starts before importModel, so the 60 s bound covers the check in the child as
        // well as the import itself.
        const auto start = std::chrono::steady_clock::now();
        CaptureStdout capture;
        const std::shared_ptr<Geometry> root = importModel(path);
        const std::vector<std::string> lines = splitLines(capture.text());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << name;
        ASSERT_EQ(lines.size(), 2u) << capture.text();
        // rfind with position 0 tests for a prefix. The text after the colon is left open, because
        // the three files fail for different reasons.
        EXPECT_EQ(lines[0].rfind("Cannot import model " + path + ": ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "Created empty geometry");
        // A failed import still returns a geometry, so callers can use the model without testing
        // for null; it just has nothing to draw.
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->children.empty());
        EXPECT_TRUE(root->animations.empty());
        EXPECT_FALSE(root->hasBuffers);
    }
}

// ---- Materials --------------------------------------------------------------------------------

TEST_F(ModelImportTest, MaterialWithoutPropertiesIsBlackWithTheFixedFactors)
{
    aiMaterial empty;
    // An empty material and a null pointer must give the same result: the null case occurs when a
    // mesh names a material that its scene does not have.
    for (const std::shared_ptr<Material>& material : {importMaterial(&empty), importMaterial(nullptr)}) {
        ASSERT_TRUE(material);
        EXPECT_EQ(material->shader, cellShader);
        EXPECT_EQ(material->diffuseColor, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(material->ambientReflection, 0.3f);
        EXPECT_FLOAT_EQ(material->diffuseReflection, 0.9f);
        EXPECT_FLOAT_EQ(material->specularReflection, 0.0f);
        EXPECT_FLOAT_EQ(material->shininess, 1.0f);
        EXPECT_FALSE(material->hasTexture);
    }

    // A negative specular strength enters as its magnitude.
    aiMaterial shiny;
    const float shininess = 12.0f;
    const float strength = -0.5f;
    // These are the raw keys behind Assimp's macros for shininess and shininess strength. Type and
    // index are 0 because neither property belongs to a texture.
    shiny.AddProperty(&shininess, 1, "$mat.shininess", 0, 0);
    shiny.AddProperty(&strength, 1, "$mat.shinpercent", 0, 0);
    const std::shared_ptr<Material> material = importMaterial(&shiny);
    EXPECT_FLOAT_EQ(material->shininess, 12.0f);
    EXPECT_FLOAT_EQ(material->specularReflection, 0.5f);
}

// ---- Hand-built scenes: what a hostile file could hold -------------------------------------------

aiMesh* makeMesh(const std::vector<aiVector3D>& positions, const std::vector<std::vector<unsigned>>& faces)
{
    // The arrays are made with new[] because the mesh's destructor frees them that way. Normals
    // are set to +Z so that a test about something else need not supply them. Faces can have any
    // number of corners and indices are not checked, which lets a test pass broken ones.
    aiMesh* mesh = new aiMesh();
    mesh->mNumVertices = static_cast<unsigned>(positions.size());
    mesh->mVertices = new aiVector3D[positions.size()];
    std::copy(positions.begin(), positions.end(), mesh->mVertices);
    mesh->mNormals = new aiVector3D[positions.size()];
    for (size_t v = 0; v < positions.size(); ++v)
        mesh->mNormals[v] = aiVector3D(0.0f, 0.0f, 1.0f);
    mesh->mNumFaces = static_cast<unsigned>(faces.size());
    mesh->mFaces = new aiFace[faces.size()];
    for (size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
    }
    return mesh;
}

// Gives a mesh its bones, each with pairs of vertex number and weight. The numbers count within
// this mesh and are stored unchecked. Call it once per mesh, as it sets the bone array anew; the
// mesh then owns the bones.
void addBones(aiMesh* mesh, const std::vector<std::pair<std::string, std::vector<aiVertexWeight>>>& bones)
{
    mesh->mNumBones = static_cast<unsigned>(bones.size());
    mesh->mBones = new aiBone*[bones.size()];
    for (size_t b = 0; b < bones.size(); ++b) {
        aiBone* bone = new aiBone();
        bone->mName = aiString(bones[b].first);
        bone->mNumWeights = static_cast<unsigned>(bones[b].second.size());
        bone->mWeights = new aiVertexWeight[bones[b].second.size()];
        std::copy(bones[b].second.begin(), bones[b].second.end(), bone->mWeights);
        mesh->mBones[b] = bone;
    }
}

// Adds a child under parent and returns it, so calls can be nested to build a chain. addChildren
// copies the pointer and sets the node's parent, so the local array may go away, and the tree owns
// the node. Mesh numbers are not checked against the scene.
aiNode* addNode(aiNode* parent, const std::string& name, const std::vector<unsigned>& meshes = {})
{
    aiNode* node = new aiNode(name);
    node->mNumMeshes = static_cast<unsigned>(meshes.size());
    if (!meshes.empty()) {
        node->mMeshes = new unsigned[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), node->mMeshes);
    }
    aiNode* children[] = {node};
    parent->addChildren(1, children);
    return node;
}

// Hands the meshes to the scene, whose destructor deletes them together with the node tree. A mesh
// must therefore be on the heap and belong to one scene only.
void setMeshes(aiScene& scene, const std::vector<aiMesh*>& meshes)
{
    scene.mNumMeshes = static_cast<unsigned>(meshes.size());
    scene.mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene.mMeshes);
}

TEST_F(ModelImportTest, SkinnedMeshesOnOneNodeShareBonesByNameAndOffsetTheirWeights)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    aiMesh* first = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // Bone b is used by both meshes and must become one bone. Numbers are given at first sight: a
    // = 0 and b = 1 from the first mesh, then c = 2 from the second. Vertex v of the second mesh
    // becomes 3 + v, so its face 2, 1, 0 turns into 5, 4, 3.
    addBones(first, {{"a", {{0, 1.0f}, {1, 1.0f}}}, {"b", {{2, 1.0f}}}});
    aiMesh* second = makeMesh({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{2, 1, 0}});
    addBones(second, {{"b", {{0, 0.5f}}}, {"c", {{0, 0.5f}, {1, 1.0f}, {2, 1.0f}}}});
    second->mTextureCoords[0] = new aiVector3D[3]{{0.5f, 0.5f, 0}, {1, 0, 0}, {0, 1, 0}};
    second->mNumUVComponents[0] = 2;
    setMeshes(scene, {first, second});
    aiNode* body = addNode(scene.mRootNode, "body", {0, 1});
    addNode(addNode(addNode(scene.mRootNode, "a"), "b"), "c");

    Geometry root;
    {
        CaptureStdout quiet;
        processNode(root, &scene, body);
    }
    ASSERT_EQ(root.children.size(), 1u);
    const Geometry& geometry = *root.children[0];
    EXPECT_EQ(readBuffer<unsigned>(geometry.indexBuffer), (std::vector<unsigned>{0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(readBuffer<glm::vec3>(geometry.positionBuffer).size(), 6u);
    // uvs for every vertex once one mesh has them; the first mesh's are zero.
    EXPECT_EQ(readBuffer<glm::vec2>(geometry.uvBuffer),
              (std::vector<glm::vec2>{{0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 0}, {0, 1}}));

    ASSERT_EQ(geometry.bones.size(), 3u);
    EXPECT_EQ(geometry.boneTransforms.size(), 3u);
    EXPECT_EQ(geometry.bones.at("a").index, 0u);
    EXPECT_EQ(geometry.bones.at("b").index, 1u);
    EXPECT_EQ(geometry.bones.at("c").index, 2u);
    const std::vector<glm::ivec4> ids = readBuffer<glm::ivec4>(geometry.boneIdBuffer);
    const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(geometry.boneWeightBuffer);
    ASSERT_EQ(ids.size(), 6u);
    // Unused slots hold bone 0 with weight 0, so these ids alone cannot tell bone a from filler.
    // The weight of 1 in the first slot, checked below, settles it.
    EXPECT_EQ(ids[0], glm::ivec4(0, 0, 0, 0));
    EXPECT_EQ(ids[2], glm::ivec4(1, 0, 0, 0));
    EXPECT_EQ(ids[3], glm::ivec4(1, 2, 0, 0)) << "the second mesh's vertex 0 is vertex 3";
    EXPECT_EQ(weights[3], glm::vec4(0.5f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(ids[5], glm::ivec4(2, 0, 0, 0));
    EXPECT_EQ(weights[0], glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)) << "the first mesh's weights stay on its vertices";

    ASSERT_NE(geometry.rootBone, nullptr);
    EXPECT_EQ(geometry.rootBone->name, "a");
    EXPECT_EQ(boneNames(geometry.rootBone->children), std::vector<std::string>{"b"});
    EXPECT_EQ(boneNames(geometry.bones.at("b").children), std::vector<std::string>{"c"});
}

TEST_F(ModelImportTest, HostileMeshDataIsReadWithinBounds)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    // Of the four faces one is whole. The others have two corners, a corner 7 where just 0 to 2
    // exist, and four corners; the last is dropped and not split into triangles.
    aiMesh* mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1}, {0, 1, 7}, {2, 1, 0, 1}});
    delete[] mesh->mNormals;
    // The pointer is cleared after the delete so that the mesh's destructor does not free it
    // again. Missing normals must come out as zero vectors, one per vertex, so that the buffer
    // still matches the positions.
    mesh->mNormals = nullptr;
    addBones(mesh, {{"a", {{0, 0.5f}, {99, 1.0f}}}, {"b", {{1, 1.0f}}}});
    delete mesh->mBones[1];
    // mNumBones stays 2, so the import meets a null entry inside the announced range. Bone b then
    // gets no index, and its weight of 1 on vertex 1 is lost.
    mesh->mBones[1] = nullptr;
    mesh->mMaterialIndex = 5; // the scene has no materials
    aiMesh* empty = new aiMesh();
    setMeshes(scene, {mesh, empty});
    // Mesh 7 does not exist and mesh 1 has no vertices; only mesh 0 remains.
    aiNode* body = addNode(scene.mRootNode, "body", {7, 1, 0});
    addNode(scene.mRootNode, "a");
    addNode(scene.mRootNode, "nothing", {1});

    Geometry root;
    {
        CaptureStdout capture;
        processNode(root, &scene, body);
        // A node whose one mesh has no vertices prints its trace line but adds no child, so the
        // count below stays at 1.
        processNode(root, &scene, scene.mRootNode->FindNode("nothing"));
        EXPECT_EQ(splitLines(capture.text()), (std::vector<std::string>{"body from parent root", "Set full geometry",
                                                                         "nothing from parent root"}));
    }
    ASSERT_EQ(root.children.size(), 1u);
    const Geometry& geometry = *root.children[0];
    // Only the whole triangle with existing corners survives.
    EXPECT_EQ(readBuffer<unsigned>(geometry.indexBuffer), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(readBuffer<glm::vec3>(geometry.normalBuffer), std::vector<glm::vec3>(3, glm::vec3(0.0f)));
    const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(geometry.boneWeightBuffer);
    ASSERT_EQ(weights.size(), 3u);
    // The weight for vertex 99 is skipped, and the valid 0.5 is kept without being scaled up to 1.
    EXPECT_EQ(weights[0], glm::vec4(0.5f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(weights[1], glm::vec4(0.0f)) << "bone b was a null entry";
    EXPECT_EQ(geometry.bones.size(), 1u);
    ASSERT_NE(geometry.rootBone, nullptr);
    EXPECT_EQ(geometry.rootBone->name, "a");
    ASSERT_TRUE(geometry.material);
    EXPECT_EQ(geometry.material->diffuseColor, glm::vec3(0.0f));
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(ModelImportTest, BonesPastTheShaderArrayInfluenceNothing)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    aiMesh* mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    std::vector<std::pair<std::string, std::vector<aiVertexWeight>>> bones;
    // The loop includes kMaxBones, so with a limit of 100 there are 101 bones, numbered 0 to 100,
    // and just the last has no place in the shader's array. It gets the single weight of vertex 0,
    // while bone 1 serves as the valid case on vertex 1.
    for (unsigned b = 0; b <= kMaxBones; ++b)
        bones.push_back({"bone" + std::to_string(b), {}});
    bones[1].second = {{1, 1.0f}};
    bones[kMaxBones].second = {{0, 1.0f}};
    addBones(mesh, bones);
    setMeshes(scene, {mesh});
    aiNode* body = addNode(scene.mRootNode, "body", {0});

    Geometry root;
    CaptureStdout capture;
    processNode(root, &scene, body);
    const std::vector<std::string> lines = splitLines(capture.text());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "body has more than 100 bones; the influences of the others are ignored");
    ASSERT_EQ(root.children.size(), 1u);
    const Geometry& geometry = *root.children[0];
    // The bone past the limit still has an entry and a transform on the CPU side. Its influence is
    // removed from the vertices instead, so vertex 0 ends with zero weights and not with a weight
    // moved to another bone.
    EXPECT_EQ(geometry.boneTransforms.size(), kMaxBones + 1);
    const std::vector<glm::ivec4> ids = readBuffer<glm::ivec4>(geometry.boneIdBuffer);
    const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(geometry.boneWeightBuffer);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(weights[0], glm::vec4(0.0f));
    EXPECT_EQ(ids[1], glm::ivec4(1, 0, 0, 0));
    for (const glm::ivec4& id : ids)
        EXPECT_LT(id.x, static_cast<int>(kMaxBones));
}

TEST_F(ModelImportTest, NodesNamedAlikeCannotMakeTheSkeletonACycle)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    aiNode* a = addNode(scene.mRootNode, "a");
    aiNode* inner = addNode(a, "b");
    addNode(addNode(inner, "a"), "b"); // a > b > a > b
    // The result of findSkeletonRoot and the children lists point into this map, so it must
    // outlive them. There are four nodes but two names, hence two bones: linking purely by name
    // would make a the child of b and send a recursive walk round without end.
    std::map<std::string, BoneNode> bones;
    bones["a"] = {"a", 0, glm::mat4(1.0f), {}};
    bones["b"] = {"b", 1, glm::mat4(1.0f), {}};

    BoneNode* root = findSkeletonRoot(&scene, scene.mRootNode, bones);
    ASSERT_EQ(root, &bones["a"]);
    EXPECT_EQ(boneNames(root->children), std::vector<std::string>{"b"});
    EXPECT_TRUE(bones["b"].children.empty()) << "the second a is the root itself";

    // The walk over it ends.
    Animation animation;
    animation.duration = 1.0;
    animation.channels["a"] = {"a", {{0.0f, glm::vec3(1.0f)}}, {{0.0f, glm::quat(1, 0, 0, 0)}}};
    animation.channels["b"] = {"b", {{0.0f, glm::vec3(1.0f)}}, {{0.0f, glm::quat(1, 0, 0, 0)}}};
    // One transform for each bone index, 0 and 1; evaluateBone writes to the place given by the
    // bone's index.
    std::vector<glm::mat4> transforms(2, glm::mat4(1.0f));
    evaluateBone(animation, root, glm::mat4(1.0f), 0.0f, transforms);
    // Each bone moves by 1 on every axis and b inherits the movement of a, so 1 + 1 = 2. A further
    // round through the two bones would have left a larger value here.
    EXPECT_EQ(transforms[1][3], glm::vec4(2.0f, 2.0f, 2.0f, 1.0f));
}

} // namespace
