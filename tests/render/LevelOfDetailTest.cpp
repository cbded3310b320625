// Lighter forms of a mesh for the distance, and the form the object pass takes for a copy.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "render/Geometry.h"
#include "render/LevelOfDetail.h"
#include "render/Material.h"
#include "render/MeshPass.h"
#include "render/SharedShaders.h"
#include "tests/support/GlTest.h"

namespace {

// Builds faceted balls and domes in memory and runs the lightening code over them, first as bare
// data, then as a Geometry whose lighter forms hang one behind the other from its distant pointer.
// The LighterForms cases judge what lighterForms returns: triangle counts, errors, facing and the
// places of the corners. The LevelOfDetailTest cases walk the chain and ask MeshPass::formFor
// which link a copy gets; the pass has its viewer and lens set first, except where the missing
// lens is the case being tried.
constexpr float kPi = 3.14159265f;

// The poles are one place each, whatever the rounding of the angles.
glm::vec3 onSphere(float radius, unsigned ring, unsigned rings, unsigned segment, unsigned segments)
{
    if (ring == 0 || ring == rings)
        return glm::vec3(0.0f, ring == 0 ? radius : -radius, 0.0f);
    const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    // The modulo makes the closing column (segment 32 of 32) compute with angle 0 again, so the
    // seam's corners equal the first column's bit for bit and count as the same places.
    const float around = 2.0f * kPi * static_cast<float>(segment % segments) / static_cast<float>(segments);
    return radius * glm::vec3(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
}

// Every triangle with corners of its own carrying its face's normal, as the exporters write a
// flat-shaded low-poly model.
void addFlatTriangle(GeometryData& data, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    // The order a, b, c must be counter-clockwise seen from outside for the normal to point out. A
    // triangle without area would normalise a zero vector, so the caller leaves those out.
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    for (const glm::vec3& corner : {a, b, c}) {
        // The size is read before the corner is added, which makes it that corner's own index.
        data.indices.push_back(static_cast<unsigned>(data.positions.size()));
        data.positions.push_back(corner);
        data.normals.push_back(normal);
    }
}

// A faceted ball (rings x segments quads, counter-clockwise from outside), or its upper
// rings / 2 rings alone: a dome with an open rim on y = 0.
GeometryData facetedBall(float radius, unsigned rings, unsigned segments, bool domeOnly = false)
{
    GeometryData data;
    // With 16 rings a dome has 8 bands and ends at ring 8, the equator.
    const unsigned lastRing = domeOnly ? rings / 2 : rings;
    for (unsigned r = 0; r < lastRing; ++r) {
        for (unsigned s = 0; s < segments; ++s) {
            const glm::vec3 a = onSphere(radius, r, rings, s, segments);
            const glm::vec3 b = onSphere(radius, r, rings, s + 1, segments);
            const glm::vec3 c = onSphere(radius, r + 1, rings, s, segments);
            const glm::vec3 d = onSphere(radius, r + 1, rings, s + 1, segments);
            // In the top band a and b are both the pole, so this triangle has no area; in the
            // bottom band the same holds for c and d. A 16 x 32 ball therefore has 32 + 14 * 64 +
            // 32 = 960 triangles.
            if (r > 0)
                addFlatTriangle(data, a, b, c);
            if (r + 1 < rings)
                addFlatTriangle(data, b, d, c);
        }
    }
    return data;
}

using Place = std::tuple<float, float, float>;

// Compared exactly, with no tolerance: a corner moved by one rounding step is another place.
Place placeOf(const glm::vec3& p)
{
    return {p.x, p.y, p.z};
}

// Flat triangles repeat their corners; the set folds the ball's 2880 into 15 * 32 + 2 = 482
// places.
std::set<Place> placesOf(const std::vector<glm::vec3>& positions)
{
    std::set<Place> places;
    for (const glm::vec3& p : positions)
        places.insert(placeOf(p));
    return places;
}

} // namespace

TEST(LighterForms, EachFormIsLighterFlatOutwardAndMadeOfTheMeshsOwnPlaces)
{
    const GeometryData ball = facetedBall(10.0f, 16, 32);
    const std::vector<LighterMesh> forms = lighterForms(ball);
    ASSERT_GE(forms.size(), 2u);
    const std::set<Place> original = placesOf(ball.positions);
    // The count and the error start at the ball's own and are replaced after the checks, so a form
    // is measured against the one before it, not against the full mesh.
    std::size_t triangles = ball.indices.size() / 3;
    float error = 0.0f;
    for (std::size_t f = 0; f < forms.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "form " << f);
        const GeometryData& form = forms[f].data;
        const std::size_t formTriangles = form.indices.size() / 3;
        EXPECT_LE(static_cast<float>(formTriangles), kDistantFormGain * static_cast<float>(triangles));
        EXPECT_GT(forms[f].error, error);
        EXPECT_LT(forms[f].error, 0.1f * 10.0f) << "a form is the same ball, not a crude stand-in";
        triangles = formTriangles;
        error = forms[f].error;
        EXPECT_TRUE(facesAreFlat(form.indices, form.normals));
        // Written as t + 2 < size because size - 2 would wrap round on an empty unsigned count.
        for (std::size_t t = 0; t + 2 < form.indices.size(); t += 3) {
            const glm::vec3 centroid = (form.positions[form.indices[t]] + form.positions[form.indices[t + 1]] +
                                        form.positions[form.indices[t + 2]]) / 3.0f;
            // The ball is centred on the origin, so a triangle's centroid is itself an outward
            // direction and a positive dot product means the face looks out.
            EXPECT_GT(glm::dot(form.normals[form.indices[t]], centroid), 0.0f) << "triangle " << t / 3 << " faces in";
        }
        for (const glm::vec3& p : form.positions)
            EXPECT_TRUE(original.count(placeOf(p))) << "a corner the mesh does not have: " << p.x << " " << p.y << " " << p.z;
    }
}

// The rim of an open mesh (the snow on a fir's tier ends in a hem) stays where it is: were it
// pulled in, what lies under it would show through along the edge.
TEST(LighterForms, AnOpenRimKeepsEveryCorner)
{
    const GeometryData dome = facetedBall(10.0f, 16, 32, true);
    std::set<Place> rim;
    for (const glm::vec3& p : dome.positions) {
        // The cosine of a rounded quarter turn is not quite zero, which leaves the rim a fraction
        // off y = 0. The next ring up is at about 1.95, far outside the tolerance.
        if (std::abs(p.y) < 1e-4f)
            rim.insert(placeOf(p));
    }
    ASSERT_EQ(rim.size(), 32u);
    const std::vector<LighterMesh> forms = lighterForms(dome);
    // With no forms the loop below would pass without checking a thing.
    ASSERT_FALSE(forms.empty());
    for (const LighterMesh& form : forms) {
        std::set<Place> kept;
        for (const glm::vec3& p : form.data.positions) {
            if (rim.count(placeOf(p)))
                kept.insert(placeOf(p));
        }
        // Kept holds rim places alone, so equal sizes mean equal sets.
        EXPECT_EQ(kept.size(), rim.size());
    }
}

TEST(LighterForms, NoneForAMeshAWeldWouldSpoilOrThatCannotBeLightened)
{
    // This ball does get lighter forms, as the first test shows. Each variant spoils one property
    // of it, so an empty result comes from that property.
    const GeometryData ball = facetedBall(10.0f, 16, 32);
    GeometryData textured = ball;
    textured.uvs.assign(ball.positions.size(), glm::vec2(0.5f));
    GeometryData skinned = ball;
    skinned.boneIds.assign(ball.positions.size(), glm::ivec4(0));
    skinned.boneWeights.assign(ball.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    GeometryData smooth = ball;
    for (std::size_t v = 0; v < smooth.positions.size(); ++v)
        smooth.normals[v] = glm::normalize(smooth.positions[v]);
    GeometryData broken = ball;
    // 2879 indices, one short of a whole last triangle.
    broken.indices.pop_back();
    GeometryData fewNormals = ball;
    fewNormals.normals.resize(3);
    const struct {
        const char* what;
        GeometryData data;
    } cases[] = {
        {"texture coordinates", textured}, {"bones", skinned},         {"smooth normals", smooth},
        {"not whole triangles", broken},   {"normals missing", fewNormals}, {"nothing", GeometryData{}},
        {"a box, whose every corner is its shape", makeBox(2.0f, 2.0f, 2.0f)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(lighterForms(c.data).empty()) << c.what;
}

class LevelOfDetailTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the GL is used.
        if (HasFatalFailure())
            return;
        createSharedShaders();
        material = std::make_shared<Material>(cellShader, glm::vec3(0.2f, 0.6f, 0.3f));
        ball = facetedBall(kRadius, 16, 32);
        mesh = std::make_shared<Geometry>(glm::mat4(1.0f), ball, material);
        // Takes the same data the mesh was built from.
        attachLighterForms(*mesh, ball);
    }
    void TearDown() override
    {
        mesh.reset();
        GlTest::TearDown();
    }

    // The forms, the full mesh first.
    std::vector<Geometry*> forms() const
    {
        // Borrowed pointers, good as long as the fixture holds the mesh.
        std::vector<Geometry*> chain;
        for (Geometry* form = mesh.get(); form; form = form->distant.get())
            chain.push_back(form);
        return chain;
    }

    static constexpr float kRadius = 10.0f;
    // 1280 x 720 with a vertical field of view of 60 degrees.
    static constexpr float kLens = 360.0f * 1.7320508f;

    std::shared_ptr<Material> material;
    GeometryData ball;
    std::shared_ptr<Geometry> mesh;
};

TEST_F(LevelOfDetailTest, ACopyTakesTheLightestFormWithinAPixelAndNearerCopiesHeavierOnes)
{
    const std::vector<Geometry*> chain = forms();
    // The full mesh and at least two lighter forms.
    ASSERT_GE(chain.size(), 3u);
    MeshPass pass;
    pass.setViewer(glm::vec3(0.0f));
    pass.setLens(kLens);
    std::size_t previous = 0;
    // Steps from 20 to about 16,156 in 31 distances, each a quarter farther than the last.
    for (float distance = 2.0f * kRadius; distance < 20000.0f; distance *= 1.25f) {
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -distance));
        const Geometry& taken = pass.formFor(*mesh, model, kFillDetailPixels);
        // Searched by address: formFor must hand back a link of the chain itself.
        const auto at = std::find(chain.begin(), chain.end(), &taken);
        ASSERT_NE(at, chain.end());
        const std::size_t index = static_cast<std::size_t>(at - chain.begin());
        SCOPED_TRACE(testing::Message() << "at " << distance << ": form " << index);
        EXPECT_GE(index, previous) << "a farther copy never takes a heavier form";
        previous = index;
        // The form's move, seen from the nearest point of the ball, within a pixel; the next
        // form's not (or there is none).
        const float nearest = glm::length(glm::vec3(model * glm::vec4(mesh->boundingCenter, 1.0f))) - mesh->boundingRadius;
        // An error e at distance d covers e * kLens / d pixels. With kLens about 623.5, half a
        // unit seen from 100 units away is about 3.1 pixels.
        EXPECT_LE(taken.detailError * kLens / nearest, kFillDetailPixels);
        if (taken.distant)
            EXPECT_GT(taken.distant->detailError * kLens / nearest, kFillDetailPixels);
    }
    EXPECT_EQ(&pass.formFor(*mesh, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -2.0f * kRadius)), kFillDetailPixels), mesh.get())
        << "near, the full mesh";
    EXPECT_EQ(previous, chain.size() - 1) << "far off, the lightest";
}

TEST_F(LevelOfDetailTest, AScaledCopyIsJudgedByItsSizeAndWithoutALensEveryCopyIsFull)
{
    MeshPass pass;
    pass.setViewer(glm::vec3(0.0f));
    const glm::mat4 far = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -3000.0f));
    EXPECT_EQ(&pass.formFor(*mesh, far, kFillDetailPixels), mesh.get()) << "no lens";
    pass.setLens(kLens);
    const Geometry& plain = pass.formFor(*mesh, far, kFillDetailPixels);
    // Were this the full mesh, there would be no heavier form for the larger copy to take.
    ASSERT_NE(&plain, mesh.get());
    // Ten times larger at the same distance, it looks ten times larger: a heavier form.
    const Geometry& large = pass.formFor(*mesh, glm::scale(far, glm::vec3(10.0f)), kFillDetailPixels);
    // The scale is applied before the translation, so the centre stays 3000 away while the radius
    // and the form's error both grow tenfold.
    EXPECT_LT(large.detailError, plain.detailError);
}

// Copies of one imported mesh share its buffers; their lighter forms must too (or the copies
// would no longer be drawn together), each with the copy's own material.
TEST_F(LevelOfDetailTest, ACopyOfAMeshHasTheSameFormsOverTheSameBuffersWithItsOwnMaterial)
{
    auto otherMaterial = std::make_shared<Material>(cellShader, glm::vec3(0.9f, 0.9f, 1.0f));
    Geometry copy(mesh, otherMaterial);
    const Geometry* own = mesh.get();
    const Geometry* copied = &copy;
    // Both chains are walked in step. The assertion stops before a shorter copy's null link is
    // followed, and the check after the loop catches a longer one.
    while (own->distant) {
        ASSERT_TRUE(copied->distant);
        own = own->distant.get();
        copied = copied->distant.get();
        EXPECT_EQ(copied->vao, own->vao);
        EXPECT_EQ(copied->indexCount, own->indexCount);
        EXPECT_EQ(copied->detailError, own->detailError);
        EXPECT_EQ(copied->material, otherMaterial);
    }
    EXPECT_FALSE(copied->distant);
}
