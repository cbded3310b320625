#include "render/LevelOfDetail.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <meshoptimizer.h>

namespace {

// Positions equal bit for bit (the exporters write a shared corner once for each face), but for
// the sign of a zero.
struct WeldKey {
    std::uint32_t x, y, z;
    bool operator==(const WeldKey& other) const { return x == other.x && y == other.y && z == other.z; }
};

struct WeldHash {
    std::size_t operator()(const WeldKey& key) const
    {
        return (static_cast<std::size_t>(key.x) * 73856093u) ^ (static_cast<std::size_t>(key.y) * 19349663u) ^
               (static_cast<std::size_t>(key.z) * 83492791u);
    }
};

// -0 and +0 are one place (adding +0 makes every zero +0).
WeldKey keyOf(const glm::vec3& position)
{
    const glm::vec3 place = position + glm::vec3(0.0f);
    WeldKey key{};
    std::memcpy(&key.x, &place.x, sizeof key.x);
    std::memcpy(&key.y, &place.y, sizeof key.y);
    std::memcpy(&key.z, &place.z, sizeof key.z);
    return key;
}

// One vertex per place, with the sum of the normals of the corners there (which side is out).
struct WeldedMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normalSums;
    std::vector<unsigned> indices;
};

WeldedMesh weld(const GeometryData& data)
{
    WeldedMesh welded;
    std::unordered_map<WeldKey, unsigned, WeldHash> places;
    std::vector<unsigned> placeOf(data.positions.size());
    for (std::size_t v = 0; v < data.positions.size(); ++v) {
        const auto [entry, added] = places.try_emplace(keyOf(data.positions[v]), static_cast<unsigned>(welded.positions.size()));
        if (added) {
            welded.positions.push_back(data.positions[v]);
            welded.normalSums.emplace_back(0.0f);
        }
        placeOf[v] = entry->second;
        welded.normalSums[entry->second] += data.normals[v];
    }
    welded.indices.reserve(data.indices.size());
    for (unsigned index : data.indices)
        welded.indices.push_back(placeOf[index]);
    return welded;
}

// Every triangle with corners of its own and its face's normal, turned to the side the original
// normals at its corners point to; triangles of no area are left out.
GeometryData flatFaces(const WeldedMesh& welded, const std::vector<unsigned>& indices)
{
    GeometryData faces;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3& a = welded.positions[indices[t]];
        const glm::vec3& b = welded.positions[indices[t + 1]];
        const glm::vec3& c = welded.positions[indices[t + 2]];
        glm::vec3 normal = glm::cross(b - a, c - a);
        const float length = glm::length(normal);
        if (!(length > 0.0f))
            continue;
        normal /= length;
        const glm::vec3 outward =
            welded.normalSums[indices[t]] + welded.normalSums[indices[t + 1]] + welded.normalSums[indices[t + 2]];
        if (glm::dot(normal, outward) < 0.0f)
            normal = -normal;
        for (const glm::vec3* corner : {&a, &b, &c}) {
            faces.indices.push_back(static_cast<unsigned>(faces.positions.size()));
            faces.positions.push_back(*corner);
            faces.normals.push_back(normal);
        }
    }
    return faces;
}

} // namespace

std::vector<LighterMesh> lighterForms(const GeometryData& data)
{
    std::vector<LighterMesh> forms;
    if (!data.boneIds.empty() || !data.uvs.empty() || data.indices.size() % 3 != 0 || data.indices.empty() ||
        data.normals.size() < data.positions.size() || !facesAreFlat(data.indices, data.normals))
        return forms;
    const WeldedMesh welded = weld(data);
    const float scale = meshopt_simplifyScale(&welded.positions[0].x, welded.positions.size(), sizeof(glm::vec3));
    if (!(scale > 0.0f))
        return forms;
    std::size_t triangles = data.indices.size() / 3;
    std::vector<unsigned> lighter(welded.indices.size());
    for (const float error : kDistantFormErrors) {
        float reached = 0.0f;
        const std::size_t count =
            meshopt_simplify(lighter.data(), welded.indices.data(), welded.indices.size(), &welded.positions[0].x,
                             welded.positions.size(), sizeof(glm::vec3), 0, error, meshopt_SimplifyLockBorder, &reached);
        if (count == 0 || static_cast<float>(count / 3) > kDistantFormGain * static_cast<float>(triangles))
            continue;
        // The error aimed at, where the simplifier reports less: its measure is the distance to the
        // surface, and a small move can still turn a face enough to change its band of light.
        LighterMesh form{flatFaces(welded, std::vector<unsigned>(lighter.begin(), lighter.begin() + static_cast<std::ptrdiff_t>(count))),
                         std::max(reached, error) * scale};
        if (form.data.indices.empty())
            continue;
        triangles = form.data.indices.size() / 3;
        forms.push_back(std::move(form));
    }
    return forms;
}

void attachLighterForms(Geometry& mesh, const GeometryData& data)
{
    Geometry* previous = &mesh;
    for (LighterMesh& form : lighterForms(data)) {
        previous->distant = std::make_shared<Geometry>(mesh.localTransform, form.data, mesh.material, Geometry::kQuiet);
        previous->distant->detailError = form.error;
        previous = previous->distant.get();
    }
}
