// A model file read once and imported many times (the trees, every thrown snowball): each import
// gets a geometry of its own over the GPU mesh of the first, and a file changed on disk is read
// again.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

namespace {

const std::string kFixtures = "tests/import/fixtures/";

class SceneCacheTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (!cellShader)
            createSharedShaders();
        char pattern[] = "/tmp/kesto-scenecache-XXXXXX";
        folder = mkdtemp(pattern);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        GlTest::TearDown();
    }

    // Puts the fixture's bytes at path, with a modification time of its own.
    void place(const std::string& fixture, const std::string& path, int minutesAgo)
    {
        std::filesystem::copy_file(kFixtures + fixture, path, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    }

    static bool anyBones(const Geometry& root)
    {
        for (const auto& child : root.children) {
            if (child->hasBones)
                return true;
        }
        return false;
    }

    std::filesystem::path folder;
};

// Every import is an object of its own (geometry, material, place) over the one mesh the first
// import uploaded: the trace reads the same, the GPU objects are shared, and they live exactly as
// long as some import still draws them.
TEST_F(SceneCacheTest, EveryImportOfOneFileIsItsOwnGeometryOverOneSharedMesh)
{
    const std::string path = (folder / "model.dae").string();
    place("static.dae", path, 10);

    CaptureStdout first;
    std::shared_ptr<Geometry> a = importModel(path);
    const std::string firstTrace = first.text();
    CaptureStdout second;
    std::shared_ptr<Geometry> b = importModel(path);
    const std::string secondTrace = second.text();

    EXPECT_EQ(firstTrace, secondTrace) << "an import reads the same either way";
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    ASSERT_EQ(a->children.size(), 3u);
    ASSERT_EQ(b->children.size(), a->children.size());
    std::vector<GLuint> buffers;
    for (std::size_t i = 0; i < a->children.size(); ++i) {
        const Geometry& x = *a->children[i];
        const Geometry& y = *b->children[i];
        EXPECT_NE(&x, &y);
        EXPECT_NE(x.material, y.material);
        EXPECT_EQ(x.localTransform, y.localTransform);
        EXPECT_EQ(x.boundingRadius, y.boundingRadius);
        EXPECT_EQ(x.vao, y.vao) << "the second import uploaded the mesh again";
        EXPECT_EQ(x.positionBuffer, y.positionBuffer);
        EXPECT_EQ(x.indexCount, y.indexCount);
        buffers.insert(buffers.end(), {x.positionBuffer, x.indexBuffer, x.normalBuffer});
    }
    b->setPosition(5.0f, 0.0f, 0.0f);
    EXPECT_EQ(a->getPosition(), glm::vec3(0.0f)) << "each import has its own place";

    a.reset(); // the first import goes: its meshes stay for the second
    for (const GLuint buffer : buffers)
        EXPECT_TRUE(glIsBuffer(buffer));
    const std::vector<float> positions = readBuffer<float>(b->children[0]->positionBuffer);
    EXPECT_FALSE(positions.empty());

    CaptureStdout third;
    std::shared_ptr<Geometry> c = importModel(path);
    EXPECT_EQ(third.text(), firstTrace);
    EXPECT_EQ(c->children[0]->vao, b->children[0]->vao) << "the mesh outlives the import that made it";

    b.reset();
    c.reset(); // the last import goes: so do the GPU objects
    for (const GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));

    // Made again from nothing once nobody drew it.
    std::shared_ptr<Geometry> d = importModel(path);
    ASSERT_EQ(d->children.size(), 3u);
    EXPECT_EQ(readBuffer<float>(d->children[0]->positionBuffer), positions);
}

// A lighter copy (the ghost's rabbit) is a mesh of its own: it neither draws the full mesh an
// earlier import made nor leaves its own for the full imports after it.
TEST_F(SceneCacheTest, ALighterImportSharesNoMeshEitherWay)
{
    const std::string path = (folder / "model.dae").string();
    place("static.dae", path, 10);
    const MeshDetail lighter{0.5f, 1.0f};

    const std::shared_ptr<Geometry> full = importModel(path);
    const std::shared_ptr<Geometry> light = importModel(path, lighter);
    const std::shared_ptr<Geometry> fullAgain = importModel(path);
    const std::shared_ptr<Geometry> lightAgain = importModel(path, lighter);
    ASSERT_EQ(full->children.size(), 3u);
    ASSERT_EQ(light->children.size(), full->children.size());
    for (std::size_t i = 0; i < full->children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(light->children[i]->vao, full->children[i]->vao);
        EXPECT_NE(lightAgain->children[i]->vao, light->children[i]->vao);
        EXPECT_EQ(fullAgain->children[i]->vao, full->children[i]->vao);
        EXPECT_EQ(fullAgain->children[i]->indexCount, full->children[i]->indexCount);
        EXPECT_LE(light->children[i]->indexCount, full->children[i]->indexCount);
    }
}

// Skinned meshes keep their own bones and buffers: a pose is never shared.
TEST_F(SceneCacheTest, SkinnedImportsShareNoMesh)
{
    const std::string path = (folder / "skinned.dae").string();
    place("skinned.dae", path, 10);
    const std::shared_ptr<Geometry> a = importModel(path);
    const std::shared_ptr<Geometry> b = importModel(path);
    ASSERT_TRUE(anyBones(*a) && anyBones(*b));
    for (std::size_t i = 0; i < a->children.size() && i < b->children.size(); ++i) {
        if (a->children[i]->hasBones)
            EXPECT_NE(a->children[i]->vao, b->children[i]->vao);
    }
}

TEST_F(SceneCacheTest, FileChangedOnDiskIsReadAgain)
{
    const std::string path = (folder / "model.dae").string();
    place("static.dae", path, 10);
    const std::shared_ptr<Geometry> before = importModel(path);
    ASSERT_TRUE(before);
    EXPECT_FALSE(anyBones(*before));

    place("skinned.dae", path, 5);
    const std::shared_ptr<Geometry> after = importModel(path);
    ASSERT_TRUE(after);
    EXPECT_TRUE(anyBones(*after)) << "the old scene was used for a changed file";
    EXPECT_FALSE(after->animations.empty());
}

TEST_F(SceneCacheTest, FileThatCannotBeReadSaysSoEveryTime)
{
    const std::string path = (folder / "missing.dae").string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        CaptureStdout capture;
        const std::shared_ptr<Geometry> root = importModel(path);
        const std::string text = capture.text();
        EXPECT_NE(text.find("Cannot import model " + path), std::string::npos) << text;
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->children.empty());
    }
}

} // namespace
