// Every model the game ships, imported with the game's code: structure, skeletons, sizes. Also
// leaves a picture of each (drawn with the game's two passes) in the temporary directory.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "app/AppContext.h"
#include "render/Animation.h"
#include "render/AnimationBlender.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

namespace {

// One parameter of the suite. The flag selects more than the skeleton checks: it also decides
// whether the pose test runs at all and whether the picture test saves extra animation frames.
struct ShippedModel {
    const char* file;
    bool skinned;
};

// Each row runs every TEST_P below once. The file stem becomes part of the test name, so stems
// must be unique and hold only letters, digits and underscores, or GoogleTest refuses to register
// the suite.
const ShippedModel kShippedModels[] = {
    {"castle.dae", false},
    {"house.dae", false},
    {"tree_cardboard.dae", false},
    {"hase.dae", true},
    {"lumox_withhat_cardboard.dae", true},
    {"santa_cardboard.dae", false},
    {"santa_cardboard_withhat.dae", false},
    {"chrismashat_cardboard.dae", false},
    {"snowman_cardboard.dae", false},
    {"snowball.dae", false},
    {"signcastle.dae", false},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShippedModel. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ShippedModel& model, std::ostream* out)
{
    *out << model.file;
}

// Nothing is inserted between the two parts, so kModelDirectory has to end in a path separator
// itself.
std::string modelPath(const char* file)
{
    return std::string(kModelDirectory) + file;
}

class ShippedModelsTest : public GlTest, public ::testing::WithParamInterface<ShippedModel> {
protected:
    // Runs before each test, so every test gets a fresh import. The base set-up goes first because
    // shaders and mesh buffers need GL, and the shared shaders are built only if an earlier test
    // has not done so.
    void SetUp() override
    {
        GlTest::SetUp();
        if (!cellShader)
            createSharedShaders();
        const std::string path = modelPath(GetParam().file);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use model
        // without checking the file again.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not there";
        // Has to exist before the import starts: the importer reports its problems on standard
        // output, and the tests look for them in trace.
        CaptureStdout capture;
        model = importModel(path);
        trace = splitLines(capture.text());
    }

    std::shared_ptr<Geometry> model;
    std::vector<std::string> trace;
};

// Walks the Assimp scene the way the importer reads it.
void forEachNode(const aiNode* node, int depth, const std::function<void(const aiNode*, int)>& visit)
{
    // Parents are visited before their children. The depth is counted from whatever the caller
    // passes for the first node, which must not be null.
    visit(node, depth);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        forEachNode(node->mChildren[i], depth + 1, visit);
}

TEST_P(ShippedModelsTest, ImportsCleanlyWithEveryMeshOnATopLevelNode)
{
    // The import succeeds even when it has something to complain about, so the complaints are
    // searched for in the captured output, and the offending line becomes the failure message.
    for (const std::string& line : trace) {
        EXPECT_EQ(line.find("Cannot import"), std::string::npos) << line;
        EXPECT_EQ(line.find("TOO MANY BONEWEIGHTS"), std::string::npos) << line;
        EXPECT_EQ(line.find("bones;"), std::string::npos) << line;
    }
    ASSERT_FALSE(model->children.empty());
    for (const auto& child : model->children) {
        EXPECT_GT(child->indexCount, 0u);
        EXPECT_TRUE(child->material);
    }

    // Meshes below the top level would be silently left out of the game.
    const aiScene* scene = aiImportFile(modelPath(GetParam().file).c_str(), kModelPostProcessFlags);
    // Fatal, because the walk below dereferences the scene. Leaving here leaks nothing, as a
    // failed aiImportFile has no scene to release.
    ASSERT_NE(scene, nullptr);
    // Depth 1 means the direct children of the root. A mesh on the root itself (depth 0) fails
    // just like one at depth 2 or deeper. The expectation is not fatal, so one run names every
    // misplaced node.
    forEachNode(scene->mRootNode, 0, [](const aiNode* node, int depth) {
        if (depth != 1) {
            EXPECT_EQ(node->mNumMeshes, 0u) << node->mName.C_Str() << " at depth " << depth << " has meshes";
        }
    });
    // aiImportFile hands ownership of the scene to the caller, so it is released here, after the
    // last use of its nodes.
    aiReleaseImport(scene);
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_P(ShippedModelsTest, SkeletonMatchesTheKindOfModel)
{
    std::vector<const Geometry*> skinned;
    for (const auto& child : model->children) {
        // The tests choose meshes by hasBones and then work on bones, so the flag and the
        // container must agree in both directions.
        EXPECT_EQ(child->hasBones, !child->bones.empty());
        if (child->hasBones)
            skinned.push_back(child.get());
    }
    if (!GetParam().skinned) {
        EXPECT_TRUE(skinned.empty()) << "a static model with bones";
        return;
    }

    ASSERT_FALSE(skinned.empty());
    // Exactly one is required; being fatal, the check also guards the access to element 0 below.
    ASSERT_EQ(model->animations.size(), 1u);
    const Animation& animation = model->animations[0];
    EXPECT_GT(animation.duration, 0.0);
    EXPECT_GT(animation.ticksPerSecond, 0.0);
    for (const Geometry* geometry : skinned) {
        ASSERT_NE(geometry->rootBone, nullptr) << "findSkeletonRoot found no bone";
        EXPECT_LE(geometry->bones.size(), kMaxBones);
        // One matrix per bone. The vertex check further down uses the size of boneTransforms as
        // the limit for bone ids, and this equality makes that the number of bones as well.
        EXPECT_EQ(geometry->boneTransforms.size(), geometry->bones.size());

        // The walk reaches every bone, and every bone has a channel with both kinds of keys;
        // otherwise parts of the mesh would stand still in their rest pose.
        std::vector<const BoneNode*> reached;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(const BoneNode*)> walk = [&](const BoneNode* bone) {
            reached.push_back(bone);
            for (const BoneNode* child : bone->children)
                walk(child);
        };
        walk(geometry->rootBone);
        // Compares counts only: a bone that cannot be reached makes the number too small, one
        // reached along two paths makes it too large.
        EXPECT_EQ(reached.size(), geometry->bones.size()) << "bones out of reach of the root bone";

        int movingBones = 0;
        for (const auto& [name, bone] : geometry->bones) {
            const auto channel = animation.channels.find(name);
            ASSERT_NE(channel, animation.channels.end()) << name << " has no channel";
            const Channel& keys = channel->second;
            EXPECT_FALSE(keys.positionKeys.empty()) << name;
            EXPECT_FALSE(keys.rotationKeys.empty()) << name;
            bool moves = false;
            // q and -q are the same rotation, hence the absolute value of the dot product, which
            // is the cosine of half the angle between the two keys. A turn of 2 degrees gives
            // about 0.99985, off from 1 by 1.5e-4, and counts as movement; 1 degree gives about
            // 0.99996, off by 4e-5, and does not.
            for (const RotationKey& key : keys.rotationKeys)
                moves = moves || std::fabs(std::fabs(glm::dot(key.value, keys.rotationKeys[0].value)) - 1.0f) > 1e-4f;
            for (const PositionKey& key : keys.positionKeys)
                moves = moves || glm::length(key.value - keys.positionKeys[0].value) > 1e-4f;
            if (moves) {
                ++movingBones;
                // The longer of the two tracks decides: a bone with one position key and three
                // rotation keys passes, one with two of each does not.
                EXPECT_GE(std::max(keys.positionKeys.size(), keys.rotationKeys.size()), 3u)
                    << name << " moves with too few keys";
            }
        }
        EXPECT_GE(movingBones, 2) << "the animation hardly moves anything";

        // At most four influences per vertex (the buffer has four slots); the weights of every
        // vertex sum to 1 over bones that exist.
        const std::vector<glm::ivec4> ids = readBuffer<glm::ivec4>(geometry->boneIdBuffer);
        const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(geometry->boneWeightBuffer);
        ASSERT_EQ(ids.size(), weights.size());
        // The buffers are read back from the GPU, so this compares what was really uploaded: one
        // set of ids and one set of weights for each position.
        ASSERT_EQ(ids.size(), readBuffer<glm::vec3>(geometry->positionBuffer).size());
        size_t badVertices = 0;
        // All four ids must be in range, even those whose weight is 0, since the pose test indexes
        // boneTransforms with each slot. Weights of 0.5, 0.3, 0.2 and 0 pass; 0.5, 0.3, 0 and 0
        // add up to 0.8 and make the vertex bad. Bad vertices are counted, so a broken mesh gives
        // one failure and not thousands.
        for (size_t v = 0; v < ids.size(); ++v) {
            const float sum = weights[v].x + weights[v].y + weights[v].z + weights[v].w;
            bool idsInRange = true;
            for (int slot = 0; slot < 4; ++slot)
                idsInRange = idsInRange && ids[v][slot] >= 0 &&
                             ids[v][slot] < static_cast<int>(geometry->boneTransforms.size());
            if (std::fabs(sum - 1.0f) > 1e-3f || !idsInRange)
                ++badVertices;
        }
        EXPECT_EQ(badVertices, 0u) << "of " << ids.size() << " vertices";
    }
}

// The posed mesh at several times keeps about the size of its rest pose: a skeleton that does not
// fit its mesh (wrong offsets, a lost armature transform) tears or collapses it.
TEST_P(ShippedModelsTest, AnimatedPoseKeepsTheRestShape)
{
    // GTEST_SKIP leaves the test at once and reports it as skipped, so static models do not show
    // up as having passed a pose check.
    if (!GetParam().skinned)
        GTEST_SKIP() << "static model";
    for (const auto& child : model->children) {
        if (!child->hasBones)
            continue;
        const std::vector<glm::vec3> positions = readBuffer<glm::vec3>(child->positionBuffer);
        const std::vector<glm::ivec4> ids = readBuffer<glm::ivec4>(child->boneIdBuffer);
        const std::vector<glm::vec4> weights = readBuffer<glm::vec4>(child->boneWeightBuffer);
        Box rest;
        for (const glm::vec3& p : positions) {
            rest.min = glm::min(rest.min, p);
            rest.max = glm::max(rest.max, p);
        }
        const float restDiagonal = glm::length(rest.size());
        const glm::vec3 restCentre = (rest.min + rest.max) * 0.5f;
        for (float clockMs : {0.0f, 137.0f, 401.0f, 777.0f, 1234.0f}) {
            // Set before the call, which then renews boneTransforms for this moment; the skinning
            // below reads them. Each round sets the clock outright and does not build on the one
            // before.
            child->animationClock = clockMs;
            animateSkeleton(*child, false, 0.0f, *cellShader);
            Box posed;
            for (size_t v = 0; v < positions.size(); ++v) {
                // Starts from zero and not from the identity, because the matrix is a weighted
                // sum: with weights 0.75 and 0.25 it becomes 0.75 of one bone's matrix plus 0.25
                // of the other's. As the weights add up to 1, w stays 1 for affine bones and can
                // be dropped afterwards.
                glm::mat4 skin(0.0f);
                for (int slot = 0; slot < 4; ++slot)
                    skin += child->boneTransforms[ids[v][slot]] * weights[v][slot];
                const glm::vec3 q = glm::vec3(skin * glm::vec4(positions[v], 1.0f));
                posed.min = glm::min(posed.min, q);
                posed.max = glm::max(posed.max, q);
            }
            const float posedDiagonal = glm::length(posed.size());
            // With a rest diagonal of 10, the posed diagonal must lie between 7 and 14 and the
            // centre may wander less than 3. The size alone would miss a mesh that keeps its shape
            // but is moved away as a whole.
            EXPECT_GT(posedDiagonal, 0.7f * restDiagonal) << "at " << clockMs << " ms";
            EXPECT_LT(posedDiagonal, 1.4f * restDiagonal) << "at " << clockMs << " ms";
            EXPECT_LT(glm::length((posed.min + posed.max) * 0.5f - restCentre), 0.3f * restDiagonal)
                << "at " << clockMs << " ms";
        }
    }
}

// Sizes in world axes after the Z-up correction, with 10 % tolerance.
struct ExpectedSize {
    // Must match the name in kShippedModels exactly; a row that matches no model is never looked
    // at.
    const char* file;
    glm::vec3 size;     // x, y, z; a component of 0 is not checked
    bool horizontalAnyOrder; // x and z may be swapped (the model's facing is free)
};

// Models without a row here still need a box that is not empty, and their size is printed, but it
// is not compared with this table.
const ExpectedSize kExpectedSizes[] = {
    {"castle.dae", {43.0f, 38.0f, 43.0f}, false},
    {"house.dae", {8.2f, 12.0f, 8.2f}, false},
    {"tree_cardboard.dae", {15.0f, 28.0f, 15.0f}, false},
    {"santa_cardboard.dae", {8.0f, 12.0f, 4.0f}, true},
    {"santa_cardboard_withhat.dae", {8.0f, 0.0f, 4.0f}, true},
};

TEST_P(ShippedModelsTest, HasItsSizeInWorldAxes)
{
    const Box box = worldBox(*model);
    ASSERT_FALSE(box.empty());
    const glm::vec3 size = box.size();
    // A std::string, so that the comparisons below compare the text and not the addresses of two
    // literals.
    const std::string file = GetParam().file;
    std::printf("%s: %.2f x %.2f x %.2f, y from %.2f to %.2f\n", GetParam().file, size.x, size.y, size.z, box.min.y,
                box.max.y);

    // The tolerance is taken from the expected value: 43 accepts 38.7 to 47.3.
    const auto within = [](float actual, float expected) { return std::fabs(actual - expected) <= 0.1f * expected; };
    for (const ExpectedSize& expected : kExpectedSizes) {
        if (file != expected.file)
            continue;
        glm::vec3 actual = size;
        // Swaps only if the longer horizontal side lies on the other axis than in the table. A
        // measured 4 x 12 x 8 against an expected 8 x 12 x 4 is turned into 8 x 12 x 4; a model
        // already facing that way is left alone.
        if (expected.horizontalAnyOrder && (actual.x < actual.z) != (expected.size.x < expected.size.z))
            std::swap(actual.x, actual.z);
        for (int axis = 0; axis < 3; ++axis) {
            if (expected.size[axis] > 0.0f) {
                EXPECT_TRUE(within(actual[axis], expected.size[axis]))
                    << "axis " << axis << ": " << actual[axis] << " instead of " << expected.size[axis];
            }
        }
    }
    if (file == "castle.dae") {
        // Platform and tower are centred on the castle's position, like its two collision boxes
        // (the tower's from 17.5 below to 17.5 above it); the battlements may rise above the box.
        EXPECT_NEAR(box.min.y, -17.5f, 1.75f);
        EXPECT_GE(box.max.y, 17.5f - 1.75f);
        EXPECT_LE(box.max.y, 17.5f + 3.8f);
        // min + max is twice the centre, so a tolerance of 2 lets the centre lie up to 1 unit off
        // the axis.
        EXPECT_NEAR(box.min.x + box.max.x, 0.0f, 2.0f);
        EXPECT_NEAR(box.min.z + box.max.z, 0.0f, 2.0f);
    }
    if (file == "santa_cardboard.dae") {
        // Santa stands on his position (the castle platform top).
        EXPECT_NEAR(box.min.y, 0.0f, 0.6f);
    }
    if (file == "chrismashat_cardboard.dae") {
        // Only the longest side counts, so the hat may lie in any direction as long as that side
        // measures 0.9 to 1.1.
        const float largest = std::max({size.x, size.y, size.z});
        EXPECT_TRUE(within(largest, 1.0f)) << "hat " << largest;
    }
}

// A picture of the model drawn by the game's own two passes, for a person to look at.
TEST_P(ShippedModelsTest, DrawsAPicture)
{
    // The global appContext points at this local object while drawing and must be put back before
    // the test returns. Keep fatal assertions out of the lines between: their early return would
    // leave the global pointing at a dead object.
    AppContext drawContext;
    drawContext.frustumCulling = false;
    AppContext* savedContext = appContext;
    appContext = &drawContext;

    const Box box = worldBox(*model);
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    const float radius = 0.5f * glm::length(box.size());
    // All distances are multiples of the radius, so the snowball and the castle fill about the
    // same part of the picture. At 2.6 radii the bounding sphere reaches from 1.6 to 3.6 in depth,
    // well inside the planes at 0.1 and 10, and just about fills the 45 degree view.
    const glm::vec3 eye = centre + glm::normalize(glm::vec3(0.6f, 0.45f, 1.0f)) * radius * 2.6f;
    const glm::mat4 viewProj = glm::perspective(glm::radians(45.0f), 1.0f, radius * 0.1f, radius * 10.0f) *
                               glm::lookAt(eye, centre, glm::vec3(0.0f, 1.0f, 0.0f));
    // Uniforms belong to a program, so both passes need the same camera, each set while its shader
    // is in use.
    for (Shader* shader : {cellShader.get(), colorShader.get()}) {
        shader->use();
        shader->setUniform("viewProjMatrix", viewProj);
        shader->setUniform("camera_world", eye);
    }
    // The loop above ends with colorShader in use, so cellShader has to be made current again
    // before its lights are set.
    cellShader->use();
    cellShader->setUniform("dl_direction[0]", glm::vec3(-0.4f, -1.0f, -0.6f));
    cellShader->setUniform("dl_color[0]", glm::vec3(1.0f));
    cellShader->setUniform("dl_count", 1);
    // The shader is shared between tests and keeps its uniforms, so the unused light kinds are set
    // to zero explicitly.
    cellShader->setUniform("pl_count", 0);
    cellShader->setUniform("sl_count", 0);

    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "kesto-models";
    std::filesystem::create_directories(directory);
    const std::string stem = std::filesystem::path(GetParam().file).stem().string();

    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
    const auto drawFrame = [&](float elapsedMs) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model->draw(true, true, elapsedMs);
        return readPixels();
    };
    // This first frame is the one the checks below measure and the one saved under the plain model
    // name; the later frames get a number appended.
    const std::vector<Rgba> pixels = drawFrame(300.0f);
    // Skinned models: a few more frames of their animation, 250 ms apart.
    for (int frame = 1; GetParam().skinned && frame <= 3; ++frame)
        savePng((directory / (stem + "-" + std::to_string(frame) + ".png")).string(), drawFrame(250.0f));
    appContext = savedContext;

    // The corner shows the clear colour.
    const Rgba background = pixels[0];
    // A pixel counts as covered when any colour channel differs from the corner; alpha is ignored.
    // Of 10000 pixels, more than 200 must be covered.
    size_t covered = 0;
    for (const Rgba& p : pixels)
        covered += (p.r != background.r || p.g != background.g || p.b != background.b) ? 1 : 0;
    EXPECT_GT(covered, pixels.size() / 50) << "the model hardly shows";
    EXPECT_TRUE(savePng((directory / (stem + ".png")).string(), pixels));
    EXPECT_TRUE(takeGlErrors().empty());
}

// Turns "castle.dae" into "castle": GoogleTest allows no dot in a parameter name.
std::string modelName(const ::testing::TestParamInfo<ShippedModel>& info)
{
    return std::filesystem::path(info.param.file).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedModelsTest, ::testing::ValuesIn(kShippedModels), modelName);

} // namespace

namespace {

constexpr float kFrameMs = 1000.0f / 60.0f;
// The order matters: the tests address clips by position, 0 for idle, 1 for jump, 2 for fall and 3
// for land.
const char* const kRabbitClips[] = {"hase_idle.dae", "hase_jump.dae", "hase_fall.dae", "hase_land.dae"};

// The rabbit and the clips made for its rig, as the player loads them.
class RabbitClips : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (!cellShader)
            createSharedShaders();
        CaptureStdout quiet;
        rabbit = importModel(modelPath("hase.dae"));
        // Keeps the mesh with the most bones, the first one on a tie. If no mesh has bones,
        // skinned stays null.
        for (const auto& child : rabbit->children) {
            if (child->hasBones && (!skinned || child->bones.size() > skinned->bones.size()))
                skinned = child.get();
        }
        for (const char* file : kRabbitClips)
            clips.push_back(importAnimationClips(modelPath(file)));
    }

    // Every bone's position in model space for the blender's pose now.
    std::vector<glm::vec3> bonePositions(const AnimationBlender& blender)
    {
        // Set anew on each call, since every test makes blenders of its own and the mesh is only
        // given a pointer to the pose.
        skinned->setPoseSource(&blender.pose());
        animateSkeleton(*skinned, false, 0.0f, *cellShader);
        std::vector<glm::vec3> positions;
        // A bone's transform includes its offset, which takes model space into the bone's space.
        // Multiplying by the inverse offset cancels that, and the last column is then the bone's
        // origin in the posed model. The order is that of the bones container, the same on each
        // call, so equal indices mean the same bone.
        for (const auto& [name, bone] : skinned->bones)
            positions.push_back(glm::vec3((skinned->boneTransforms[bone.index] * glm::inverse(bone.offset))[3]));
        return positions;
    }

    // Compares index by index, so both lists must come from bonePositions on the same mesh. Two
    // empty lists give 0.
    static float largestMove(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b)
    {
        float largest = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i)
            largest = std::max(largest, glm::length(a[i] - b[i]));
        return largest;
    }

    std::shared_ptr<Geometry> rabbit;
    // Not owned: points at a child of rabbit and is valid only as long as rabbit holds it.
    Geometry* skinned = nullptr;
    // The outer index follows kRabbitClips; the inner list holds the animations found in that one
    // file.
    std::vector<std::vector<Animation>> clips;
};

TEST_F(RabbitClips, EachClipKeysEveryBoneOfTheRabbit)
{
    ASSERT_NE(skinned, nullptr);
    for (std::size_t c = 0; c < clips.size(); ++c) {
        ASSERT_EQ(clips[c].size(), 1u) << kRabbitClips[c];
        const Animation& clip = clips[c][0];
        EXPECT_GT(clip.duration, 0.0) << kRabbitClips[c];
        // Bones are matched to channels by name, from the rabbit's side: a missing channel fails,
        // while extra channels in the clip are ignored.
        for (const auto& [name, bone] : skinned->bones) {
            const auto channel = clip.channels.find(name);
            ASSERT_NE(channel, clip.channels.end()) << kRabbitClips[c] << " has no channel for " << name;
            EXPECT_FALSE(channel->second.positionKeys.empty());
            EXPECT_FALSE(channel->second.rotationKeys.empty());
        }
    }
}

// The idle clip breathes: its pose changes over time, and it is not the walk frozen.
TEST_F(RabbitClips, IdleMovesOverTime)
{
    AnimationBlender blender;
    blender.play(blender.addClip(clips[0][0], true));
    const std::vector<glm::vec3> start = bonePositions(blender);
    float largest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        blender.advance(kFrameMs);
        // Measured against the first pose and not the previous frame, so slow breathing adds up to
        // a visible distance. Keeping the maximum means a clip that has returned to its start by
        // the last frame still counts as moving.
        largest = std::max(largest, largestMove(start, bonePositions(blender)));
    }
    EXPECT_GT(largest, 0.05f) << "units in model space over two seconds";
}

// A switch between any two clips moves no bone much further in one frame than the clips move
// themselves; switching without the fade does (the test would see a pop).
TEST_F(RabbitClips, SwitchingClipsCrossfadesWithoutAPop)
{
    const Animation& walk = rabbit->animations.at(0);
    // The walk takes index 0 here, so the clip files move up by one and land is 4, the index the
    // two lambdas below single out. names must keep the same order.
    const std::vector<const Animation*> all = {&walk, &clips[0][0], &clips[1][0], &clips[2][0], &clips[3][0]};
    const char* names[] = {"walk", "idle", "jump", "fall", "land"};
    // The largest step of any bone per frame while the clip plays alone.
    const auto ownMotion = [&](int clip) {
        // A blender of its own for each measurement, so no clip or fade from an earlier one can
        // leak in.
        AnimationBlender blender;
        blender.play(blender.addClip(*all[clip], clip != 4));
        std::vector<glm::vec3> previous = bonePositions(blender);
        float largest = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            blender.advance(kFrameMs);
            const std::vector<glm::vec3> now = bonePositions(blender);
            largest = std::max(largest, largestMove(previous, now));
            previous = now;
        }
        return largest;
    };
    // The largest step of any bone per frame from 20 frames into `from` to 20 frames after the
    // switch to `to`.
    const auto switchStep = [&](int from, int to, float fadeMs) {
        AnimationBlender blender;
        const int a = blender.addClip(*all[from], true);
        const int b = blender.addClip(*all[to], to != 4);
        blender.play(a);
        // 20 frames are about 333 ms, so the switch starts from the middle of a motion and not
        // from the clip's first pose.
        blender.advance(20.0f * kFrameMs);
        std::vector<glm::vec3> previous = bonePositions(blender);
        blender.play(b, fadeMs);
        float largest = 0.0f;
        for (int frame = 0; frame < 20; ++frame) {
            // The pose is read before the blender advances, so the first round compares the poses
            // just before and just after the switch with no time between them. Without a fade the
            // whole jump falls into that step; advancing first would mix it with ordinary motion.
            const std::vector<glm::vec3> now = bonePositions(blender);
            largest = std::max(largest, largestMove(previous, now));
            previous = now;
            blender.advance(kFrameMs);
        }
        return largest;
    };
    float own[5];
    for (int clip = 0; clip < 5; ++clip)
        own[clip] = ownMotion(clip);
    float worstPop = 0.0f;
    // All 20 ordered pairs, since going from a to b starts from another pose than going from b to
    // a.
    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 5; ++to) {
            if (from == to)
                continue;
            const float blended = switchStep(from, to, kCrossfadeMs);
            const float popped = switchStep(from, to, 0.0f);
            worstPop = std::max(worstPop, popped);
            const float clipsOwn = std::max(own[from], own[to]);
            std::printf("%s -> %s: largest bone step %.3f blended, %.3f without the fade (the clips' own %.3f)\n",
                        names[from], names[to], blended, popped, clipsOwn);
            // The larger of two allowances, plus 0.05. If the bare switch jumps by 1.0 and the
            // clips move 0.1 by themselves, the limit is 0.40; if it jumps by only 0.1 and the
            // clips move 0.2, their own motion sets it at 0.25.
            EXPECT_LE(blended, std::max(0.35f * popped, clipsOwn) + 0.05f) << names[from] << " -> " << names[to];
            EXPECT_LE(blended, 0.4f) << names[from] << " -> " << names[to];
        }
    }
    // Lies above the fixed cap of 0.4, so at least one switch without the fade has to break the
    // cap that every blended switch must keep.
    EXPECT_GT(worstPop, 0.45f) << "no switch pops without the fade: the bound above proves nothing";
}

} // namespace
