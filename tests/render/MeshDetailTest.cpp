// Lighter copies of meshes (the ghost's rabbit): fewer triangles over the same vertices, the
// surface kept, and every input the simplifier cannot take handed back as it came.

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "render/MeshDetail.h"

namespace {

// A flat square of side n on y = 0, two triangles a cell, counter-clockwise seen from above.
struct Grid {
    std::vector<glm::vec3> positions;
    std::vector<unsigned> indices;
};

Grid flatGrid(unsigned n)
{
    Grid grid;
    for (unsigned z = 0; z <= n; ++z)
        for (unsigned x = 0; x <= n; ++x)
            grid.positions.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
    for (unsigned z = 0; z < n; ++z)
        for (unsigned x = 0; x < n; ++x) {
            const unsigned a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            grid.indices.insert(grid.indices.end(), {a, c, b, b, c, d});
        }
    return grid;
}

// The area the triangles cover, and whether each still faces up.
float upwardArea(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices, bool* allUp)
{
    float area = 0.0f;
    *allUp = true;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3 n = glm::cross(positions[indices[i + 1]] - positions[indices[i]],
                                       positions[indices[i + 2]] - positions[indices[i]]);
        *allUp = *allUp && n.y > 0.0f;
        area += 0.5f * glm::length(n);
    }
    return area;
}

} // namespace

TEST(MeshDetail, AFlatMeshLosesMostOfItsTrianglesButNoneOfItsSurface)
{
    const Grid grid = flatGrid(20);
    const std::vector<unsigned> lighter = lighterTriangles(grid.positions, grid.indices, {0.3f, 0.05f});

    ASSERT_EQ(lighter.size() % 3, 0u);
    EXPECT_GT(lighter.size(), 0u);
    EXPECT_LE(lighter.size(), grid.indices.size() * 3 / 10) << "at most the share asked for";
    for (unsigned index : lighter)
        ASSERT_LT(index, grid.positions.size()) << "only the mesh's own vertices";
    bool allUp = false;
    EXPECT_NEAR(upwardArea(grid.positions, lighter, &allUp), 400.0f, 0.01f) << "no hole, no overlap";
    EXPECT_TRUE(allUp) << "no triangle turned over";
}

TEST(MeshDetail, CurvedSurfaceStopsAtTheErrorItMayMove)
{
    // A ridge: the grid folded along x = 10; no collapse across the fold keeps its shape, so an
    // error bound of almost nothing stops short of the share asked for.
    Grid grid = flatGrid(20);
    for (glm::vec3& p : grid.positions)
        p.y = 10.0f - std::fabs(p.x - 10.0f);
    const std::vector<unsigned> strict = lighterTriangles(grid.positions, grid.indices, {0.05f, 1e-4f});
    const std::vector<unsigned> loose = lighterTriangles(grid.positions, grid.indices, {0.05f, 0.5f});
    EXPECT_LT(loose.size(), strict.size());
    EXPECT_LE(strict.size(), grid.indices.size());
}

TEST(MeshDetail, WhatCannotBeLightenedComesBackAsItWas)
{
    const Grid grid = flatGrid(4);
    std::vector<unsigned> outside = grid.indices;
    outside[7] = static_cast<unsigned>(grid.positions.size());
    std::vector<unsigned> partial = grid.indices;
    partial.pop_back();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const struct {
        const char* name;
        std::vector<unsigned> indices;
        MeshDetail detail;
    } cases[] = {
        {"full detail", grid.indices, {1.0f, 0.5f}},
        {"more than full", grid.indices, {2.0f, 0.5f}},
        {"a share that is not a number", grid.indices, {nan, 0.5f}},
        {"an index past the vertices", outside, {0.3f, 0.5f}},
        {"not whole triangles", partial, {0.3f, 0.5f}},
        {"no triangles", {}, {0.3f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lighterTriangles(grid.positions, c.indices, c.detail), c.indices);
    }
    EXPECT_EQ(lighterTriangles({}, grid.indices, {0.3f, 0.5f}), grid.indices) << "no vertices";
}
