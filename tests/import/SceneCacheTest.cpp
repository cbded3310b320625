// A model file read once and imported many times (the trees, every thrown snowball): each import
// still gets a geometry of its own, and a file changed on disk is read again.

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

TEST_F(SceneCacheTest, EveryImportOfOneFileBuildsItsOwnEqualGeometry)
{
    const std::string path = (folder / "model.dae").string();
    place("static.dae", path, 10);

    CaptureStdout first;
    const std::shared_ptr<Geometry> a = importModel(path);
    const std::string firstTrace = first.text();
    CaptureStdout second;
    const std::shared_ptr<Geometry> b = importModel(path);
    const std::string secondTrace = second.text();

    EXPECT_EQ(firstTrace, secondTrace) << "an import reads the same either way";
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    ASSERT_EQ(a->children.size(), 3u);
    ASSERT_EQ(b->children.size(), a->children.size());
    for (std::size_t i = 0; i < a->children.size(); ++i) {
        const Geometry& x = *a->children[i];
        const Geometry& y = *b->children[i];
        EXPECT_NE(x.vao, y.vao);
        EXPECT_NE(x.positionBuffer, y.positionBuffer);
        EXPECT_NE(x.material, y.material);
        EXPECT_EQ(x.indexCount, y.indexCount);
        EXPECT_EQ(readBuffer<float>(x.positionBuffer), readBuffer<float>(y.positionBuffer));
        EXPECT_EQ(readBuffer<unsigned>(x.indexBuffer), readBuffer<unsigned>(y.indexBuffer));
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
