#include "render/LampBounds.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace {

// More distinct planes than this and the mesh is taken as lit: the test would cost more than it
// could save, and only box-like meshes ever have the lamp behind all their faces.
constexpr std::size_t kMaxFacePlanes = 32;
// A vertex normal this close to its face's normal counts as the face normal (flat shading).
constexpr float kFlatCosine = 0.9999f;
constexpr float kSamePlane = 1e-4f;

bool hasPlane(const std::vector<glm::vec4>& planes, const glm::vec4& plane)
{
    for (const glm::vec4& known : planes) {
        if (glm::dot(glm::vec3(known), glm::vec3(plane)) > 1.0f - kSamePlane &&
            std::abs(known.w - plane.w) <= kSamePlane * (1.0f + std::abs(plane.w)))
            return true;
    }
    return false;
}

// The planes of the triangles, or none when one of them is not flat-shaded.
std::vector<glm::vec4> facePlanes(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices,
                                  const std::vector<glm::vec3>& normals)
{
    std::vector<glm::vec4> planes;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const unsigned a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size() || a >= normals.size() ||
            b >= normals.size() || c >= normals.size())
            return {};
        const glm::vec3 cross = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        const float area = glm::length(cross);
        if (!(area > 0.0f))
            continue; // a degenerate triangle covers no pixel
        glm::vec3 normal = cross / area;
        // Which side is the front is the vertex normals' word, not the winding's.
        const glm::vec3 shaded = normals[a] + normals[b] + normals[c];
        if (glm::dot(shaded, normal) < 0.0f)
            normal = -normal;
        for (const unsigned v : {a, b, c}) {
            const float length = glm::length(normals[v]);
            if (!(length > 0.0f) || glm::dot(normals[v], normal) < kFlatCosine * length)
                return {};
        }
        const glm::vec4 plane(normal, glm::dot(normal, positions[a]));
        if (!hasPlane(planes, plane)) {
            if (planes.size() == kMaxFacePlanes)
                return {};
            planes.push_back(plane);
        }
    }
    return planes;
}

} // namespace

LampBounds::LampBounds(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices,
                       const std::vector<glm::vec3>& normals)
{
    if (positions.empty())
        return;
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : positions)
        sum += p;
    centre = sum / static_cast<float>(positions.size());
    radius = 0.0f;
    for (const glm::vec3& p : positions)
        radius = glm::max(radius, glm::distance(centre, p));
    faces = facePlanes(positions, indices, normals);
}

bool LampBounds::reaches(const LampReach& lamp, const glm::mat4& model, const glm::mat4& inverseModel) const
{
    if (radius < 0.0f)
        return true;
    // The most the model stretches a length: the root of the largest eigenvalue of the Gram matrix
    // of its columns, which no row sum of that matrix falls short of (exact for turns and even
    // scales, whose columns are orthogonal).
    const glm::mat3 linear(model);
    float gram = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float row = 0.0f;
        for (int j = 0; j < 3; ++j)
            row += std::abs(glm::dot(linear[i], linear[j]));
        gram = glm::max(gram, row);
    }
    const float stretch = std::sqrt(gram);
    const glm::vec3 worldCentre(model * glm::vec4(centre, 1.0f));
    if (glm::distance(worldCentre, lamp.position) - radius * stretch >= lamp.radius)
        return false;
    if (faces.empty())
        return true;
    // A fragment is lit only where its normal has the lamp in front; with the normals the shader
    // gets (the normal matrix of this model), that is the same side of the face in mesh space.
    const glm::vec3 local(inverseModel * glm::vec4(lamp.position, 1.0f));
    for (const glm::vec4& face : faces) {
        if (glm::dot(glm::vec3(face), local) > face.w)
            return true;
    }
    return false;
}
