#pragma once
// What of a mesh the lamp can light, so that a mesh it cannot is drawn with the program variant
// that leaves the lamp out (its cost is paid on every fragment, lit or not). Two tests, both
// exact for the cel bands:
//   - out of reach: the mesh's sphere lies wholly beyond the lamp's reach (PointLight::reach);
//   - behind every face: the mesh is flat-shaded (each triangle's vertex normals are its face
//     normal) and the lamp lies on the back side of the plane of every face, as it does inside a
//     box, so no fragment faces it.
// Skinned meshes move away from their vertices and are always taken as lit.

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// The lamp as the mesh pass sees it: where it is and how far its light still counts.
struct LampReach {
    glm::vec3 position{0.0f};
    float radius = 0.0f; // may be infinity
};

class LampBounds {
public:
    // Nothing known: every lamp reaches the mesh.
    LampBounds() = default;
    // From the mesh's own vertices; indices that point past positions or normals leave the face
    // test out.
    LampBounds(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices,
               const std::vector<glm::vec3>& normals);

    // model takes the mesh's vertices to the world, inverseModel back.
    bool reaches(const LampReach& lamp, const glm::mat4& model, const glm::mat4& inverseModel) const;

private:
    glm::vec3 centre{0.0f};
    float radius = -1.0f; // below 0: unknown
    // The face planes in the mesh's own space, (unit normal, offset): a point p is in front when
    // dot(normal, p) > offset. Empty when the mesh is not flat-shaded or has too many planes to be
    // worth the test.
    std::vector<glm::vec4> faces;
};
