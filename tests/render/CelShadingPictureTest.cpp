// Pictures of the cel-shaded look, drawn into the default framebuffer and read back. Each test
// saves its PNG (see pictureDirectory()) so that a person can look at it too.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <glm/geometric.hpp>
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
#include "render/SharedShaders.h"
#include "tests/support/GlTest.h"

namespace {

constexpr Rgba kSky = {77, 89, 255, 255}; // (0.3, 0.35, 1.0)

bool isSky(const Rgba& p)
{
    return std::abs(p.r - kSky.r) <= 1 && std::abs(p.g - kSky.g) <= 1 && std::abs(p.b - kSky.b) <= 1;
}

bool isInk(const Rgba& p)
{
    return std::max({p.r, p.g, p.b}) < 60;
}

int luma(const Rgba& p)
{
    return (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
}

Rgba at(const std::vector<Rgba>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * kGlTestWidth + x)];
}

// Icosahedron split `levels` times and pushed onto the unit sphere; normals point outwards.
GeometryData makeIcosphere(int levels)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> positions = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (glm::vec3& p : positions)
        p = glm::normalize(p);
    std::vector<glm::uvec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<unsigned, unsigned>, unsigned> midpoints;
        auto midpoint = [&](unsigned a, unsigned b) {
            const auto key = std::minmax(a, b);
            auto found = midpoints.find(key);
            if (found != midpoints.end())
                return found->second;
            positions.push_back(glm::normalize(positions[a] + positions[b]));
            const unsigned index = static_cast<unsigned>(positions.size() - 1);
            midpoints[key] = index;
            return index;
        };
        std::vector<glm::uvec3> finer;
        for (const glm::uvec3& f : faces) {
            const unsigned ab = midpoint(f.x, f.y), bc = midpoint(f.y, f.z), ca = midpoint(f.z, f.x);
            finer.insert(finer.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = finer;
    }
    GeometryData data;
    data.positions = positions;
    data.normals = positions;
    for (const glm::uvec3& f : faces) {
        // Counter-clockwise from outside, whatever order the table had.
        const bool outward = glm::dot(glm::cross(positions[f.y] - positions[f.x], positions[f.z] - positions[f.x]),
                                      positions[f.x]) > 0.0f;
        data.indices.insert(data.indices.end(), {f.x, outward ? f.y : f.z, outward ? f.z : f.y});
    }
    return data;
}

// 64 x 64 DXT1 of speckled snow: white and a pale blue-grey in a fixed random pattern.
std::string writeSnowTexture()
{
    DdsFile file;
    file.width = 64;
    file.height = 64;
    file.linearSize = 8 * 16 * 16;
    file.data.clear();
    std::uint32_t seed = 7;
    for (int block = 0; block < 256; ++block) {
        const std::uint16_t white = 0xFFFF;
        const std::uint16_t shade = static_cast<std::uint16_t>((27 << 11) | (57 << 5) | 31);
        file.data.insert(file.data.end(), {static_cast<std::uint8_t>(white & 0xFF), static_cast<std::uint8_t>(white >> 8),
                                           static_cast<std::uint8_t>(shade & 0xFF), static_cast<std::uint8_t>(shade >> 8)});
        for (int row = 0; row < 4; ++row) {
            seed = seed * 1664525u + 1013904223u;
            file.data.push_back(static_cast<std::uint8_t>(seed >> 24));
        }
    }
    return writeDds("snow.dds", file);
}

class CelShadingPicture : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return; // no context: nothing below can run
        createSharedShaders();
        camera = std::make_shared<Camera>(45.0f, 1.0f, 0.1f, 500.0f);
    }

    void TearDown() override
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        GlTest::TearDown();
    }

    void aim(float yaw, float pitch, float distance, const glm::vec3& target)
    {
        camera->yaw = yaw;
        camera->pitch = pitch;
        camera->target = target;
        camera->update(distance, 0, 0, false, false);
    }

    // One frame as the game draws it: clear to the sky, camera and lights to the programs, the
    // scene. Two frames, so that the outlines get the width the first fill pass sets.
    template <typename Draw>
    std::vector<Rgba> render(const std::string& pictureName, Draw draw)
    {
        const DirectionalLight sun(glm::vec3(0.0f, -1.0f, -1.0f), glm::vec3(0.8f));
        const PointLight lamp(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(1.0f, 0.4f, 0.1f));
        glLineWidth(1.0f);
        for (int frame = 0; frame < 2; ++frame) {
            glClearColor(0.3f, 0.35f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            camera->uploadData(*spriteShader);
            camera->uploadData(*cellShader);
            camera->uploadData(*colorShader);
            sun.uploadData(*cellShader);
            lamp.uploadData(*cellShader);
            cellShader->use();
            cellShader->setUniform("dl_count", 1);
            cellShader->setUniform("pl_count", 1);
            cellShader->setUniform("sl_count", 0);
            draw();
        }
        std::vector<Rgba> pixels = readPixels();
        const std::string path = pictureDirectory() + "/" + pictureName;
        EXPECT_TRUE(savePng(path, pixels)) << path;
        std::printf("picture: %s\n", path.c_str());
        return pixels;
    }

    std::shared_ptr<Material> coloured(const glm::vec3& colour)
    {
        // As the model importer makes them.
        auto material = std::make_shared<Material>(cellShader, colour);
        material->ambientReflection = 0.3f;
        material->diffuseReflection = 0.9f;
        return material;
    }

    std::shared_ptr<Material> snow()
    {
        // As the box props make them.
        auto material = std::make_shared<Material>(cellShader, glm::vec3(0.0f));
        material->ambientReflection = 0.5f;
        material->diffuseReflection = 0.7f;
        material->shininess = 1.0f;
        material->loadTexture("../../../../../../../../.." + writeSnowTexture());
        return material;
    }

    // data with every vertex on bone 0, whose only key moves it by shift and turns it by turn.
    std::shared_ptr<Geometry> followingOneBone(GeometryData data, const glm::vec3& shift, const glm::quat& turn)
    {
        data.boneIds.assign(data.positions.size(), glm::ivec4(0));
        data.boneWeights.assign(data.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        auto skinned = std::make_shared<Geometry>(glm::mat4(1.0f), data, coloured({0.9f, 0.9f, 0.9f}));
        BoneNode& bone = skinned->bones["root"];
        bone.name = "root";
        bone.index = 0;
        skinned->rootBone = &bone;
        skinned->boneTransforms = {glm::mat4(1.0f)};
        Animation animation;
        animation.duration = 10.0;
        animation.ticksPerSecond = 1.0;
        Channel& channel = animation.channels["root"];
        channel.nodeName = "root";
        channel.positionKeys = {{0.0f, shift}};
        channel.rotationKeys = {{0.0f, turn}};
        skinned->animations = {animation};
        return skinned;
    }

    std::shared_ptr<Camera> camera;
};

// Left and right ink runs of every row the object crosses: the first non-sky pixel from each side
// must be ink, and the ink about as wide as the lines that draw it.
void expectOutlineRing(const std::vector<Rgba>& pixels, int minimumRows)
{
    int rows = 0;
    int inkEdges = 0;
    int attached = 0; // ink runs that end on the filled mesh, not on a gap of sky
    std::vector<int> widths;
    for (int y = 0; y < kGlTestHeight; ++y) {
        for (int direction : {1, -1}) {
            int x = direction > 0 ? 0 : kGlTestWidth - 1;
            while (x >= 0 && x < kGlTestWidth && isSky(at(pixels, x, y)))
                x += direction;
            if (x < 0 || x >= kGlTestWidth)
                break;
            if (direction > 0)
                ++rows;
            if (!isInk(at(pixels, x, y)))
                continue;
            ++inkEdges;
            int width = 0;
            while (x >= 0 && x < kGlTestWidth && isInk(at(pixels, x, y))) {
                ++width;
                x += direction;
            }
            widths.push_back(width);
            attached += x >= 0 && x < kGlTestWidth && !isSky(at(pixels, x, y));
        }
    }
    ASSERT_GE(rows, minimumRows);
    EXPECT_GE(inkEdges, 2 * rows * 9 / 10) << "the silhouette is inked nearly everywhere";
    // The hull is mitred at hard edges: a row that only clips a corner's point crosses ink and
    // then sky, and a row across a shallow edge crosses more than the outline's width.
    EXPECT_GE(attached, inkEdges * 85 / 100) << "the ink hugs the mesh";
    std::sort(widths.begin(), widths.end());
    const int median = widths[widths.size() / 2];
    EXPECT_GE(median, 3);
    EXPECT_LE(median, 10);
}

struct Band {
    int luma;
    int count;
};

// The shades of the lit (non-sky, non-ink) pixels, as luma bins 6 wide, biggest first.
std::vector<Band> shades(const std::vector<Rgba>& pixels, int* litPixels)
{
    std::map<int, int> bins;
    *litPixels = 0;
    for (const Rgba& p : pixels) {
        if (isSky(p) || isInk(p))
            continue;
        ++bins[luma(p) / 6];
        ++*litPixels;
    }
    std::vector<Band> result;
    for (const auto& [bin, count] : bins)
        result.push_back({bin * 6 + 3, count});
    std::sort(result.begin(), result.end(), [](const Band& a, const Band& b) { return a.count > b.count; });
    return result;
}

void expectUntouchedSky(const std::vector<Rgba>& pixels)
{
    for (const auto& [x, y] : {std::pair{0, 0}, {kGlTestWidth - 1, 0}, {0, kGlTestHeight - 1},
                               {kGlTestWidth - 1, kGlTestHeight - 1}, {5, kGlTestHeight / 2}}) {
        const Rgba p = at(pixels, x, y);
        EXPECT_TRUE(isSky(p)) << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
}

} // namespace

TEST_F(CelShadingPicture, BoxHasAnInkRingAndOneFlatBandPerFace)
{
    // Tilted so that the sun falls on its three visible faces in three different bands.
    auto box = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(2.0f, 2.0f, 2.0f), coloured({0.95f, 0.55f, 0.25f}));
    box->setRotation(0.5f, glm::vec3(1.0f, 0.0f, 0.0f));
    aim(0.5f, 0.45f, 7.0f, glm::vec3(0.0f));
    const std::vector<Rgba> pixels = render("cel-box.png", [&] { box->draw(true, false, 0.0f); });

    expectUntouchedSky(pixels);
    expectOutlineRing(pixels, 60);

    int lit = 0;
    const std::vector<Band> bands = shades(pixels, &lit);
    ASSERT_GE(bands.size(), 3u);
    // Three flat faces: three shades hold nearly every lit pixel, clearly apart from each other.
    EXPECT_GE(bands[0].count + bands[1].count + bands[2].count, lit * 9 / 10);
    std::vector<int> levels = {bands[0].luma, bands[1].luma, bands[2].luma};
    std::sort(levels.begin(), levels.end());
    EXPECT_GE(levels[1] - levels[0], 25);
    EXPECT_GE(levels[2] - levels[1], 25);
    // The shaded side keeps its colour: the ambient floor, never black.
    EXPECT_GE(levels[0], 50);
}

TEST_F(CelShadingPicture, WideBlockSeenFromCloseByKeepsItsInkOnItsEdges)
{
    // A stair block of the village (15 x 2 x 10) from a few units away: its 5 percent shell is far
    // wider than the lines, which must still ink the block's own edges.
    auto block = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(15.0f, 2.0f, 10.0f), coloured({0.85f, 0.9f, 1.0f}));
    block->setPosition(0.0f, 0.0f, -20.0f);
    aim(0.35f, 0.5f, 26.0f, glm::vec3(0.0f, 0.0f, -20.0f));
    const std::vector<Rgba> pixels = render("cel-wide-block.png", [&] { block->draw(true, false, 0.0f); });
    expectUntouchedSky(pixels);
    expectOutlineRing(pixels, 40);
}

TEST_F(CelShadingPicture, SphereShowsAFewCrispBandsNotAGradient)
{
    auto sphere = std::make_shared<Geometry>(glm::mat4(1.0f), makeIcosphere(4), coloured({0.25f, 0.6f, 0.95f}));
    aim(0.9f, 0.25f, 4.2f, glm::vec3(0.0f));
    const std::vector<Rgba> pixels = render("cel-sphere.png", [&] { sphere->draw(true, false, 0.0f); });

    expectUntouchedSky(pixels);
    expectOutlineRing(pixels, 100);

    int lit = 0;
    const std::vector<Band> bands = shades(pixels, &lit);
    int significant = 0;
    int covered = 0;
    for (const Band& band : bands)
        if (band.count >= lit / 50) {
            ++significant;
            covered += band.count;
        }
    // A smoothly lit sphere spreads over dozens of shades; ours shows the shadow plus three bands.
    EXPECT_GE(significant, 3);
    EXPECT_LE(significant, 5);
    EXPECT_GE(covered, lit * 9 / 10);
}

TEST_F(CelShadingPicture, SnowSlabSeenFromAboveIsBrightAndKeepsItsTexture)
{
    auto slab = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(100.0f, 2.0f, 100.0f), snow());
    slab->setPosition(30.0f, -2.0f, 30.0f); // away from the lamp at the origin
    aim(0.2f, 1.2f, 25.0f, glm::vec3(30.0f, -1.0f, 30.0f));
    const std::vector<Rgba> pixels = render("cel-snow-top.png", [&] { slab->draw(true, false, 0.0f); });

    // The whole view is the top face.
    double sum = 0.0;
    double squares = 0.0;
    int count = 0;
    for (int y = 64; y < 192; ++y)
        for (int x = 64; x < 192; ++x) {
            const int l = luma(at(pixels, x, y));
            sum += l;
            squares += double(l) * l;
            ++count;
        }
    const double mean = sum / count;
    const double deviation = std::sqrt(squares / count - mean * mean);
    EXPECT_GE(mean, 180.0) << "snow reads as snow";
    EXPECT_LE(mean, 245.0) << "but is not burnt out";
    EXPECT_GE(deviation, 1.5) << "the texture shows";
    const Rgba centre = at(pixels, 128, 128);
    EXPECT_GE(centre.b, centre.r) << "cool white";
}

TEST_F(CelShadingPicture, SkinnedMeshMovesWithItsBoneInBothPasses)
{
    // A box whose every vertex follows bone 0; the bone's only key moves it 0.8 to the right.
    GeometryData data = makeBox(1.0f, 1.0f, 1.0f);
    auto still = std::make_shared<Geometry>(glm::mat4(1.0f), data, coloured({0.9f, 0.9f, 0.9f}));
    auto skinned = followingOneBone(data, glm::vec3(0.8f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    aim(0.0f, 0.0f, 5.0f, glm::vec3(0.0f));

    auto columnsOf = [](const std::vector<Rgba>& pixels, bool (*want)(const Rgba&)) {
        int lo = kGlTestWidth, hi = -1;
        for (int x = 0; x < kGlTestWidth; ++x)
            if (want(at(pixels, x, kGlTestHeight / 2))) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        return std::pair{lo, hi};
    };
    auto isLit = [](const Rgba& p) { return !isSky(p) && !isInk(p); };

    const std::vector<Rgba> before = render("skin-rest.png", [&] { still->draw(true, false, 0.0f); });
    const std::vector<Rgba> after = render("skin-moved.png", [&] { skinned->draw(true, true, 16.0f); });
    const auto [litBefore, litBeforeEnd] = columnsOf(before, +isLit);
    const auto [litAfter, litAfterEnd] = columnsOf(after, +isLit);
    const auto [inkAfter, inkAfterEnd] = columnsOf(after, isInk);
    ASSERT_LT(litBefore, kGlTestWidth);
    ASSERT_LT(litAfter, kGlTestWidth);
    // Where the camera puts the box's corners, at rest and 0.8 to the right.
    auto silhouette = [&](float shift) {
        float lo = 1e9f, hi = -1e9f;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    const glm::vec4 clip = camera->projectionMatrix * camera->viewMatrix * glm::vec4(x + shift, y, z, 1.0f);
                    const float pixel = (clip.x / clip.w + 1.0f) * 0.5f * kGlTestWidth;
                    lo = std::min(lo, pixel);
                    hi = std::max(hi, pixel);
                }
        return std::pair{lo, hi};
    };
    const auto [restLo, restHi] = silhouette(0.0f);
    const auto [movedLo, movedHi] = silhouette(0.8f);
    // The ink lines, 5 pixels wide on the shell's edges, cover the outermost pixels of the fill.
    EXPECT_NEAR(litBefore, restLo, 4.0f);
    EXPECT_NEAR(litBeforeEnd, restHi, 4.0f);
    EXPECT_NEAR(litAfter, movedLo, 4.0f);
    EXPECT_NEAR(litAfterEnd, movedHi, 4.0f);
    // The outline went with it: ink on both sides of the moved quad.
    EXPECT_LT(inkAfter, litAfter);
    EXPECT_GT(inkAfterEnd, litAfterEnd);
    EXPECT_GT(inkAfter, litBefore);
}

// The see-through ghost shows only its nearest surface: its meshes' depth first (the depth
// programs), then their fills where the depth is their own. The depth programs must write no colour
// and place every surface exactly where its fill does, skinned or not, or the fill would be cut
// where the two disagree: so a fill drawn over them with GL_EQUAL must give the picture it gives
// alone.
TEST_F(CelShadingPicture, DepthPassPlacesEverySurfaceWhereItsFillLies)
{
    auto skinned = followingOneBone(makeIcosphere(3), glm::vec3(0.4f, 0.1f, 0.0f), glm::quat(0.96f, 0.0f, 0.28f, 0.0f));
    auto box = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(1.2f, 1.2f, 1.2f), coloured({0.95f, 0.55f, 0.25f}));
    box->setPosition(-0.6f, 0.0f, -0.5f);
    aim(0.7f, 0.3f, 4.0f, glm::vec3(0.0f));
    auto addBoth = [&] {
        skinned->draw(false, false, 0.0f);
        box->draw(false, false, 0.0f);
    };

    const std::vector<Rgba> alone = render("depth-pass-fills-alone.png", [&] {
        meshPass.begin();
        addBoth();
        meshPass.end();
    });
    std::vector<Rgba> afterDepth;
    const std::vector<Rgba> overDepth = render("depth-pass-fills-over-it.png", [&] {
        meshPass.begin();
        addBoth();
        meshPass.drawDepth();
        afterDepth = readPixels();
        glDepthFunc(GL_EQUAL);
        meshPass.end();
        glDepthFunc(GL_LESS);
    });

    EXPECT_TRUE(std::all_of(afterDepth.begin(), afterDepth.end(), [](const Rgba& p) { return isSky(p); }))
        << "the depth pass wrote colour";
    int differing = 0;
    int covered = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        differing += !(alone[i].r == overDepth[i].r && alone[i].g == overDepth[i].g && alone[i].b == overDepth[i].b);
        covered += !isSky(alone[i]);
    }
    EXPECT_GT(covered, kGlTestWidth * kGlTestHeight / 10);
    EXPECT_EQ(differing, 0) << "pixels where the fill's depth is not the depth pass's";
}

TEST_F(CelShadingPicture, VillageCorner)
{
    // Not a measurement: the look as a whole, for people to judge. A snow terrace with the lamp's
    // pool of light at the origin, a coloured box and a sphere on it, seen from the player camera.
    auto slab = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(100.0f, 2.0f, 100.0f), snow());
    slab->setPosition(0.0f, -2.0f, 0.0f);
    auto block = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(1.6f, 1.6f, 1.6f), coloured({0.55f, 0.35f, 0.2f}));
    block->setPosition(-1.8f, -0.2f, 0.5f);
    block->setRotation(0.6f, glm::vec3(0.0f, 1.0f, 0.0f));
    auto ball = std::make_shared<Geometry>(glm::mat4(1.0f), makeIcosphere(4), coloured({0.9f, 0.2f, 0.2f}));
    ball->setPosition(1.6f, 0.0f, 0.0f);
    aim(0.35f, 0.35f, 8.0f, glm::vec3(0.0f, 0.5f, 0.0f));
    const std::vector<Rgba> pixels = render("cel-village.png", [&] {
        slab->draw(false, false, 0.0f);
        block->draw(true, false, 0.0f);
        ball->draw(true, false, 0.0f);
    });
    EXPECT_TRUE(isSky(at(pixels, 128, 250)));
}

TEST_F(CelShadingPicture, WireframeShowsFivePixelLinesAndNoInk)
{
    auto box = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(2.0f, 2.0f, 2.0f), coloured({0.95f, 0.55f, 0.25f}));
    aim(0.5f, 0.45f, 7.0f, glm::vec3(0.0f));
    drawFlags.wireframe = true;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); // as the debug key leaves it
    const std::vector<Rgba> pixels = render("cel-wireframe.png", [&] { box->draw(true, false, 0.0f); });

    int ink = 0;
    for (const Rgba& p : pixels)
        ink += isInk(p);
    EXPECT_EQ(ink, 0) << "no outline pass in wireframe";
    // Across the middle row: every run of line pixels is about 5 wide, with sky between.
    std::vector<int> runs;
    int run = 0;
    for (int x = 0; x < kGlTestWidth; ++x) {
        if (!isSky(at(pixels, x, kGlTestHeight / 2))) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(runs.size(), 2u);
    for (int width : runs) {
        EXPECT_GE(width, 4);
        EXPECT_LE(width, 9);
    }
}

// The program variants leave out code and fix the light counts; what they draw must not change.
// The same scene (plain, shiny, textured, skinned meshes, each with its outline), drawn once
// through the variants and once through general programs built from the same sources without
// defines, must give the very same pixels.
TEST_F(CelShadingPicture, VariantsDrawExactlyWhatTheGeneralProgramsDraw)
{
    aim(0.3f, 0.35f, 9.0f, glm::vec3(0.0f));
    auto scene = [&](const char* pictureName) {
        auto shiny = coloured({0.8f, 0.2f, 0.2f});
        shiny->specularReflection = 0.6f;
        shiny->shininess = 12.0f;
        GeometryData bones = makeBox(1.5f, 1.5f, 1.5f);
        bones.boneIds.assign(bones.positions.size(), glm::ivec4(0, 0, 0, 0));
        bones.boneWeights.assign(bones.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        std::vector<std::shared_ptr<Geometry>> meshes = {
            std::make_shared<Geometry>(glm::mat4(1.0f), makeIcosphere(3), coloured({0.9f, 0.9f, 0.95f})),
            std::make_shared<Geometry>(glm::mat4(1.0f), makeIcosphere(3), shiny),
            std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(2.0f, 1.0f, 2.0f), snow()),
            std::make_shared<Geometry>(glm::mat4(1.0f), bones, coloured({0.3f, 0.7f, 0.3f})),
        };
        meshes[0]->setPosition(-2.5f, 0.0f, 0.0f);
        meshes[1]->setPosition(0.0f, 0.5f, -1.0f);
        meshes[2]->setPosition(2.5f, -0.5f, 0.0f);
        meshes[3]->setPosition(0.0f, -1.5f, 1.5f);
        meshes[3]->boneTransforms = {glm::translate(glm::mat4(1.0f), glm::vec3(0.3f, 0.0f, 0.0f))};
        meshes[3]->bones["root"].index = 0;
        return render(pictureName, [&] {
            for (const auto& mesh : meshes)
                mesh->draw(true, false, 0.0f);
        });
    };
    const std::vector<Rgba> throughVariants = scene("variants.png");
    ASSERT_FALSE(cellShader->variants.empty()) << "the meshes drew through variants";

    // Without variant sources a program is drawn as it is.
    auto general = [](const std::shared_ptr<Shader>& program) {
        auto copy = std::make_shared<Shader>();
        linkStageSources(*copy, program->variantSources);
        return copy;
    };
    cellShader = general(cellShader);
    colorShader = general(colorShader);
    const std::vector<Rgba> throughGeneral = scene("general.png");

    int different = 0;
    for (std::size_t i = 0; i < throughVariants.size(); ++i)
        different += throughVariants[i].r != throughGeneral[i].r || throughVariants[i].g != throughGeneral[i].g ||
                     throughVariants[i].b != throughGeneral[i].b;
    EXPECT_EQ(different, 0);
    int sky = 0;
    for (const Rgba& p : throughVariants)
        sky += isSky(p);
    EXPECT_LT(sky, kGlTestWidth * kGlTestHeight * 9 / 10) << "the meshes are in the picture";
}

// Copies of one mesh (as the level's trees share theirs) with materials that set the same
// uniforms are drawn as one instanced draw per pass, each copy placed by its row of the instance
// table. The picture must be the one that drawing them one by one, through the uniforms, gives:
// turned, scaled and moved copies, their outlines included; a copy of another colour keeps its own
// draw.
TEST_F(CelShadingPicture, CopiesOfOneMeshDrawnAtOnceLookAsDrawnOneByOne)
{
    aim(0.3f, 0.35f, 11.0f, glm::vec3(0.0f));
    auto first = std::make_shared<Geometry>(glm::mat4(1.0f), makeIcosphere(2), coloured({0.2f, 0.6f, 0.3f}));
    std::vector<std::shared_ptr<Geometry>> copies = {first};
    for (int i = 0; i < 4; ++i)
        copies.push_back(std::make_shared<Geometry>(first, coloured({0.2f, 0.6f, 0.3f})));
    copies.push_back(std::make_shared<Geometry>(first, coloured({0.8f, 0.3f, 0.2f})));
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const float x = -4.0f + 1.6f * static_cast<float>(i);
        copies[i]->setPosition(x, 0.3f * static_cast<float>(i % 2), -0.8f * static_cast<float>(i % 3));
        copies[i]->setRotation(0.5f * static_cast<float>(i), glm::vec3(0.3f, 1.0f, 0.1f));
        copies[i]->localTransform = glm::scale(glm::mat4(1.0f), glm::vec3(0.6f + 0.1f * static_cast<float>(i), 0.8f, 0.7f));
    }

    std::size_t draws = 0;
    const std::vector<Rgba> together = render("copies-together.png", [&] {
        meshPass.begin();
        for (const auto& copy : copies)
            copy->draw(true, false, 0.0f);
        meshPass.end();
        draws = meshPass.drawCount();
    });
    EXPECT_EQ(draws, 4u) << "five copies alike in one fill draw and one outline draw, the other colour in two";

    const std::vector<Rgba> oneByOne = render("copies-one-by-one.png", [&] {
        for (const auto& copy : copies)
            copy->draw(true, false, 0.0f); // a pass of its own each
    });
    int different = 0;
    for (std::size_t i = 0; i < together.size(); ++i)
        different += together[i].r != oneByOne[i].r || together[i].g != oneByOne[i].g || together[i].b != oneByOne[i].b;
    EXPECT_EQ(different, 0);
    int sky = 0, ink = 0;
    for (const Rgba& p : together) {
        sky += isSky(p);
        ink += isInk(p);
    }
    EXPECT_LT(sky, kGlTestWidth * kGlTestHeight * 95 / 100) << "the copies are in the picture";
    EXPECT_GT(ink, 500) << "with their outlines";
}

// A flat-shaded mesh takes its suns' bands from the vertex stage (FACE_LIGHT); the same mesh
// marked smooth works them out on every fragment. Both must draw the very same pixels, lit from
// the side (faces in different bands) and textured or not.
TEST_F(CelShadingPicture, FlatFacesLitOnceACornerLookAsLitOnEveryFragment)
{
    aim(0.6f, 0.4f, 7.0f, glm::vec3(0.0f));
    auto plain = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(1.8f, 1.4f, 1.6f), coloured({0.9f, 0.6f, 0.3f}));
    plain->setPosition(-1.3f, 0.0f, 0.0f);
    plain->setRotation(0.4f, glm::vec3(0.2f, 1.0f, 0.0f));
    auto textured = std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(1.6f, 1.6f, 1.6f), snow());
    textured->setPosition(1.4f, 0.2f, -0.5f);
    textured->setRotation(-0.7f, glm::vec3(0.0f, 1.0f, 0.3f));
    ASSERT_TRUE(plain->flatShaded);
    ASSERT_TRUE(textured->flatShaded);
    auto scene = [&](const char* pictureName) {
        return render(pictureName, [&] {
            plain->draw(true, false, 0.0f);
            textured->draw(true, false, 0.0f);
        });
    };
    const std::vector<Rgba> perCorner = scene("faces-per-corner.png");
    Shader* const cornerProgram = &plain->fillProgram(false);
    plain->flatShaded = false;
    textured->flatShaded = false;
    const std::vector<Rgba> perFragment = scene("faces-per-fragment.png");
    EXPECT_NE(&plain->fillProgram(false), cornerProgram) << "another variant drew the second picture";

    int different = 0;
    for (std::size_t i = 0; i < perCorner.size(); ++i)
        different += perCorner[i].r != perFragment[i].r || perCorner[i].g != perFragment[i].g || perCorner[i].b != perFragment[i].b;
    EXPECT_EQ(different, 0);
    int lit = 0;
    const std::vector<Band> bands = shades(perCorner, &lit);
    EXPECT_GT(lit, 5000) << "the boxes are in the picture";
    EXPECT_GE(bands.size(), 3u) << "faces in more than one band";
}

namespace {

// A low-poly cone as the tree models are made: every face with vertices of its own, its normal
// written at each corner, but not always to the same bits (one corner's x a step of rounding off,
// as an exporter's sums leave it). Closed by a bottom fan.
GeometryData facetedCone(int segments, float radius, float height)
{
    GeometryData data;
    auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        glm::vec3 rounded = normal;
        rounded.x = std::nextafter(rounded.x, 2.0f);
        const unsigned first = static_cast<unsigned>(data.positions.size());
        data.positions.insert(data.positions.end(), {a, b, c});
        data.normals.insert(data.normals.end(), {normal, rounded, normal});
        data.indices.insert(data.indices.end(), {first, first + 1, first + 2});
    };
    const glm::vec3 apex(0.0f, height / 2.0f, 0.0f);
    const glm::vec3 bottom(0.0f, -height / 2.0f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        auto ring = [&](int k) {
            const float angle = 6.2831853f * static_cast<float>(k % segments) / static_cast<float>(segments);
            return glm::vec3(radius * std::cos(angle), -height / 2.0f, -radius * std::sin(angle));
        };
        face(ring(i), ring(i + 1), apex);
        face(ring(i + 1), ring(i), bottom);
    }
    return data;
}

} // namespace

// Meshes whose faces are flat but for rounding (the trees) are lit once a corner too, and their
// fills draw a list that shares corners among faces, each face's own corner last. Against the
// same meshes marked smooth (every fragment lit, their own list): the same pixels, with the lamp
// close by, a highlight (both take the normal) and two copies of one cone drawn at once.
TEST_F(CelShadingPicture, FacesFlatButForRoundingLitOnceFromASharedCornerList)
{
    aim(0.5f, 0.3f, 8.0f, glm::vec3(0.0f, 0.0f, -1.0f));
    auto shiny = coloured({0.3f, 0.6f, 0.35f});
    shiny->specularReflection = 0.6f;
    shiny->shininess = 12.0f;
    const GeometryData cone = facetedCone(16, 1.2f, 2.4f);
    auto first = std::make_shared<Geometry>(glm::mat4(1.0f), cone, shiny);
    auto second = std::make_shared<Geometry>(first, shiny);
    auto near = std::make_shared<Geometry>(glm::mat4(1.0f), cone, coloured({0.8f, 0.7f, 0.6f}));
    first->setPosition(-1.6f, 0.0f, -2.0f);
    second->setPosition(1.6f, 0.3f, -2.5f);
    second->setRotation(0.7f, glm::vec3(0.2f, 1.0f, 0.1f));
    near->setPosition(0.2f, -0.4f, 1.0f); // beside the lamp at the origin
    const std::vector<std::shared_ptr<Geometry>> meshes = {first, second, near};
    for (const auto& mesh : meshes)
        ASSERT_TRUE(mesh->flatShaded);
    const std::vector<Rgba> perCorner = render("rounded-faces-per-corner.png", [&] {
        meshPass.begin();
        for (const auto& mesh : meshes)
            mesh->draw(true, false, 0.0f);
        meshPass.end();
    });
    for (const auto& mesh : meshes) // no lamp given to the pass: every mesh takes it
        EXPECT_NE(mesh->fillIndexOffset(true), 0) << "the cones drew the shared-corner list";

    for (const auto& mesh : meshes)
        mesh->flatShaded = false;
    const std::vector<Rgba> perFragment = render("rounded-faces-per-fragment.png", [&] {
        meshPass.begin();
        for (const auto& mesh : meshes)
            mesh->draw(true, false, 0.0f);
        meshPass.end();
    });
    EXPECT_EQ(first->fillIndexOffset(true), 0) << "a smooth mesh draws its own list";

    // Normals a rounding step apart may light a fragment a rounding step apart: one level of one
    // channel, on a few pixels at most.
    int different = 0, offByOne = 0;
    for (std::size_t i = 0; i < perCorner.size(); ++i) {
        const int most = std::max({std::abs(perCorner[i].r - perFragment[i].r), std::abs(perCorner[i].g - perFragment[i].g),
                                   std::abs(perCorner[i].b - perFragment[i].b)});
        different += most > 1;
        offByOne += most == 1;
    }
    EXPECT_EQ(different, 0);
    EXPECT_LE(offByOne, 10);
    int lit = 0;
    EXPECT_GE(shades(perCorner, &lit).size(), 4u) << "faces in several bands, the lamp's and the highlight's";
    EXPECT_GT(lit, 5000) << "the cones are in the picture";
}

// The hull drawn from its own list (a corner once for every face) and from the list that shares
// corners the hull pushes alike: the same outline. Pushes a few thousandths of a pixel apart (the
// cone's corners, whose mitres differ in their last digits) may move a handful of edge pixels.
TEST_F(CelShadingPicture, HullOfSharedCornersDrawsTheSameOutline)
{
    aim(0.4f, 0.35f, 9.0f, glm::vec3(0.0f));
    const std::vector<std::shared_ptr<Geometry>> meshes = {
        std::make_shared<Geometry>(glm::mat4(1.0f), facetedCone(12, 1.2f, 2.4f), coloured({0.3f, 0.6f, 0.35f})),
        std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(1.6f, 1.0f, 2.0f), coloured({0.9f, 0.6f, 0.3f})),
        std::make_shared<Geometry>(glm::mat4(1.0f), makeIcosphere(2), coloured({0.9f, 0.9f, 0.95f})),
    };
    meshes[0]->setPosition(-2.2f, 0.0f, 0.0f);
    meshes[1]->setPosition(0.4f, -0.3f, 0.5f);
    meshes[1]->setRotation(0.6f, glm::vec3(0.1f, 1.0f, 0.2f));
    meshes[2]->setPosition(2.4f, 0.4f, -0.5f);
    EXPECT_NE(meshes[0]->hullStart, 0u);
    EXPECT_NE(meshes[1]->hullStart, 0u);
    auto scene = [&](const char* pictureName) {
        return render(pictureName, [&] {
            for (const auto& mesh : meshes)
                mesh->draw(true, false, 0.0f);
        });
    };
    const std::vector<Rgba> shared = scene("hull-shared-corners.png");
    for (const auto& mesh : meshes)
        mesh->hullStart = 0;
    const std::vector<Rgba> own = scene("hull-own-list.png");

    int different = 0, ink = 0;
    for (std::size_t i = 0; i < shared.size(); ++i) {
        different += shared[i].r != own[i].r || shared[i].g != own[i].g || shared[i].b != own[i].b;
        ink += isInk(shared[i]);
    }
    EXPECT_LE(different, 10);
    EXPECT_GT(ink, 2000) << "the meshes have their outlines";
}
