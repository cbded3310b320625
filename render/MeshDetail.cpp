/*
 * Shortens a mesh's triangle list with meshoptimizer, once unusable lists have been returned
 * unchanged and the requested share and error brought into range.
 */
#include "render/MeshDetail.h"

#include <algorithm>
#include <cmath>

#include <meshoptimizer.h>

std::vector<unsigned> lighterTriangles(const std::vector<glm::vec3>& positions, const std::vector<unsigned>& indices,
                                       const MeshDetail& detail)
{
    if (detail.isFull() || indices.size() % 3 != 0 || indices.empty() || positions.empty())
        return indices;
    // The simplifier looks positions up by index, so a stray one would read past the array.
    if (std::any_of(indices.begin(), indices.end(), [&](unsigned i) { return i >= positions.size(); }))
        return indices;
    const float share = std::clamp(std::isfinite(detail.triangles) ? detail.triangles : 1.0f, 0.0f, 1.0f);
    const float error = std::isfinite(detail.error) ? std::max(detail.error, 0.0f) : 0.0f;
    // Rounds down to whole triangles: 30 indices at a share of 0.25 give 2.5, so 2 triangles or 6
    // indices.
    const std::size_t target = static_cast<std::size_t>(static_cast<float>(indices.size() / 3) * share) * 3;

    // Sized for the worst case, where nothing collapses; the returned count trims it.
    std::vector<unsigned> lighter(indices.size());
    const std::size_t count = meshopt_simplify(lighter.data(), indices.data(), indices.size(), &positions[0].x,
                                               positions.size(), sizeof(glm::vec3), target, error, 0, nullptr);
    lighter.resize(count);
    return lighter;
}
