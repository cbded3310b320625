#pragma once
// Fewer triangles for a mesh that does not need all of its own: the same vertices (positions,
// normals, texture coordinates and bone weights stay as they are), a shorter triangle list over
// them, found by collapsing the edges whose loss moves the surface least (meshoptimizer). The
// outline of the mesh and its seams (where vertices at one place differ in normal or texture
// coordinate) are kept.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

// How much of a mesh a lighter copy keeps: the share of its triangles aimed at, and how far, as a
// share of the mesh's size, the surface may move to get there (whichever stops first).
struct MeshDetail {
    float triangles = 1.0f;
    float error = 0.0f;

    bool isFull() const { return !(triangles < 1.0f); }
};

// The triangle list (indices into positions, three a triangle) with detail's share of the
// triangles, or fewer where the error allows, never more; indices itself when detail is full or
// the mesh cannot be lightened (an index outside positions, a list that is not whole triangles).
std::vector<unsigned> lighterTriangles(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices,
                                       const MeshDetail& detail);
