#include "render/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "render/Animation.h"
#include "render/Frustum.h"
#include "render/Material.h"
#include "render/MeshPass.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"
#include "render/Trace.h"

std::shared_ptr<Frustum> cullingFrustum;

void setCullingFrustum(std::shared_ptr<Frustum> frustum)
{
    cullingFrustum = std::move(frustum);
}

namespace {

// pi/2 as a float: the quarter turn of the upright correction.
constexpr float kQuarterTurn = 1.5707964f;

// One static buffer bound to target, filled from a vector.
template <typename T>
GLuint uploadBuffer(GLenum target, const std::vector<T>& elements)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(elements.size() * sizeof(T)), elements.data(), GL_STATIC_DRAW);
    return buffer;
}

GLuint uploadFloatAttribute(GLuint location, GLint components, const void* data, std::size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    return buffer;
}

void deleteBuffer(GLuint& buffer)
{
    if (buffer != 0)
        glDeleteBuffers(1, &buffer);
    buffer = 0;
}

} // namespace

Geometry::Geometry()
{
    if (traceOutput)
        std::printf("Created empty geometry\n");
}

Geometry::Geometry(const glm::mat4& localTransform, const GeometryData& data, std::shared_ptr<Material> material,
                   Trace trace)
    : indexCount(static_cast<unsigned>(data.indices.size())), material(std::move(material)),
      localTransform(localTransform)
{
    if (trace == kPrinted && traceOutput)
        std::printf("Set full geometry\n");

    // The sphere is taken around the mesh as the local transform turns and scales it; the local
    // translation is left out (w = 0) because drawing adds the model translation itself.
    if (!data.positions.empty()) {
        std::vector<glm::vec3> turned;
        turned.reserve(data.positions.size());
        glm::vec3 sum(0.0f);
        for (const glm::vec3& p : data.positions) {
            turned.push_back(glm::vec3(localTransform * glm::vec4(p, 0.0f)));
            sum += turned.back();
        }
        boundingCenter = sum / static_cast<float>(turned.size());
        for (const glm::vec3& q : turned)
            boundingRadius = glm::max(boundingRadius, glm::distance(boundingCenter, q));
    }

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    positionBuffer = uploadFloatAttribute(kPositionAttribute, 3, data.positions.data(),
                                          data.positions.size() * sizeof(glm::vec3));
    hasBones = !data.boneIds.empty();
    if (!hasBones)
        flatShaded = facesAreFlat(data.indices, data.normals);
    normalBuffer = uploadFloatAttribute(kNormalAttribute, 3, data.normals.data(), data.normals.size() * sizeof(glm::vec3));
    const std::vector<glm::vec3> outlineNormals = averagedNormals(data.positions, data.normals);
    uploadIndices(data, outlineNormals);
    if (!outlineNormals.empty()) {
        // The mitre of each vertex rides in w, worked out once here rather than by the hull's
        // vertex stage every frame.
        std::vector<glm::vec4> pushes(outlineNormals.size());
        for (std::size_t i = 0; i < pushes.size(); ++i)
            pushes[i] = glm::vec4(outlineNormals[i], outlineMitre(data.normals[i], outlineNormals[i]));
        outlineNormalBuffer = uploadFloatAttribute(kOutlineNormalAttribute, 4, pushes.data(),
                                                   pushes.size() * sizeof(glm::vec4));
    } else {
        // Without averaged normals the push follows the vertex's own normal, and w, which the
        // attribute leaves at 1, is its mitre.
        glBindBuffer(GL_ARRAY_BUFFER, normalBuffer);
        glEnableVertexAttribArray(kOutlineNormalAttribute);
        glVertexAttribPointer(kOutlineNormalAttribute, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    if (!data.uvs.empty())
        uvBuffer = uploadFloatAttribute(kUvAttribute, 2, data.uvs.data(), data.uvs.size() * sizeof(glm::vec2));
    if (hasBones) {
        boneIdBuffer = uploadBuffer(GL_ARRAY_BUFFER, data.boneIds);
        glEnableVertexAttribArray(kBoneIdAttribute);
        glVertexAttribIPointer(kBoneIdAttribute, 4, GL_INT, 0, nullptr);
        boneWeightBuffer = uploadFloatAttribute(kBoneWeightAttribute, 4, data.boneWeights.data(),
                                                data.boneWeights.size() * sizeof(glm::vec4));
    }
    // The vertex array first, so that it keeps its element buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    if (!hasBones)
        lampBounds = LampBounds(data.positions, data.indices, data.normals);

    hasBuffers = true;
    setUpright(false);
    animationClock = 0.0f;
    cullable = true;

    // The variants are built now, at load time, rather than in the middle of a frame.
    if (this->material && this->material->shader) {
        fillProgram(true);
        fillProgram(false);
        outlineProgram();
    }
}

// The mesh's own list, then the lists that draw the same triangles at less cost where they differ
// from it: the fill's for a flat-shaded mesh (faceCornerTriangles), the hull's (hullTriangles).
// A skinned mesh keeps its own for both: vertices at one place may follow other bones.
void Geometry::uploadIndices(const GeometryData& data, const std::vector<glm::vec3>& outlineNormals)
{
    std::vector<unsigned> lists = data.indices;
    auto append = [&](const std::vector<unsigned>& list) {
        if (list.empty() || list == data.indices)
            return 0u;
        const unsigned start = static_cast<unsigned>(lists.size());
        lists.insert(lists.end(), list.begin(), list.end());
        return start;
    };
    if (flatShaded)
        faceCornerStart = append(faceCornerTriangles(data.positions, data.uvs, data.indices));
    if (!hasBones)
        hullStart = append(hullTriangles(data.positions, data.normals, outlineNormals, data.indices));
    indexBuffer = uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, lists);
}

Geometry::Geometry(std::shared_ptr<const Geometry> sameMesh, std::shared_ptr<Material> material, Trace trace)
    : hasBuffers(true), vao(sameMesh->vao), positionBuffer(sameMesh->positionBuffer),
      indexBuffer(sameMesh->indexBuffer), normalBuffer(sameMesh->normalBuffer), uvBuffer(sameMesh->uvBuffer),
      outlineNormalBuffer(sameMesh->outlineNormalBuffer), indexCount(sameMesh->indexCount),
      faceCornerStart(sameMesh->faceCornerStart), hullStart(sameMesh->hullStart),
      material(std::move(material)), localTransform(sameMesh->localTransform),
      boundingCenter(sameMesh->boundingCenter), boundingRadius(sameMesh->boundingRadius),
      lampBounds(sameMesh->lampBounds), flatShaded(sameMesh->flatShaded), meshOwner(std::move(sameMesh))
{
    if (trace == kPrinted && traceOutput)
        std::printf("Set full geometry\n");
    detailError = meshOwner->detailError;
    if (meshOwner->distant)
        distant = std::make_shared<Geometry>(meshOwner->distant, this->material, kQuiet);
    if (this->material && this->material->shader) {
        fillProgram(true);
        fillProgram(false);
        outlineProgram();
    }
}

Geometry::~Geometry()
{
    if (!hasBuffers || meshOwner)
        return;
    glDeleteVertexArrays(1, &vao);
    deleteBuffer(positionBuffer);
    deleteBuffer(indexBuffer);
    deleteBuffer(normalBuffer);
    deleteBuffer(uvBuffer);
    deleteBuffer(boneIdBuffer);
    deleteBuffer(boneWeightBuffer);
    deleteBuffer(outlineNormalBuffer);
}

void Geometry::setPosition(float x, float y, float z)
{
    placement[3] = glm::vec4(x, y, z, 1.0f);
}

glm::vec3 Geometry::getPosition() const
{
    return glm::vec3(placement[3]);
}

void Geometry::setRotation(float angle, const glm::vec3& axis)
{
    rotation = glm::rotate(glm::mat4(1.0f), angle, glm::normalize(axis));
}

void Geometry::setUpright(bool upright)
{
    rotation = glm::mat4(1.0f);
    uprightRotation = upright ? glm::rotate(glm::mat4(1.0f), kQuarterTurn, glm::vec3(-1.0f, 0.0f, 0.0f)) : glm::mat4(1.0f);
}

void Geometry::setCullable(bool flag)
{
    cullable = flag;
    for (const std::shared_ptr<Geometry>& child : children)
        child->setCullable(flag);
}

void Geometry::setPoseSource(const Animation* pose)
{
    poseSource = pose;
    for (const auto& child : children)
        child->setPoseSource(pose);
}

void Geometry::setParentTransform(const glm::mat4& matrix)
{
    placement = matrix;
    for (const std::shared_ptr<Geometry>& child : children)
        child->setParentTransform(matrix * localTransform);
}

void Geometry::propagateParentTransform(const glm::mat4& matrix)
{
    for (const std::shared_ptr<Geometry>& child : children)
        child->setParentTransform(matrix);
}

bool Geometry::isOutsideCullingFrustum(const glm::mat4& model, const glm::mat4& extra) const
{
    if (!drawFlags.frustumCulling || !cullable || !hasBuffers || !cullingFrustum)
        return false;
    const glm::vec3 centre = glm::vec3(model[3]) + glm::vec3(extra * glm::vec4(boundingCenter, 0.0f));
    return cullingFrustum->testSphere(centre, boundingRadius) == SphereTest::Outside;
}

// One sphere around the whole object, tested before its meshes are: an object out of view then
// costs one test, not a matrix product and a test for each of its meshes, so that a level's frame
// grows with what is seen rather than with what exists. The sphere holds every sphere the meshes
// would be tested with (drawn from the top, a child's parent is this model and its placement the
// identity); objects deeper than one level of meshes, or with a mesh never culled, are left to
// the tests of their meshes.
bool Geometry::isWhollyOutsideCullingFrustum(const glm::mat4& model, const glm::mat4& extra) const
{
    if (children.empty() || !drawFlags.frustumCulling || !cullingFrustum)
        return false;
    // How far the model's turn and scale can carry a point at distance 1: the Frobenius norm never
    // falls short of it, whatever the shear.
    const glm::mat3 linear(model);
    const float scale = std::sqrt(glm::dot(linear[0], linear[0]) + glm::dot(linear[1], linear[1]) +
                                  glm::dot(linear[2], linear[2]));
    float reach = 0.0f;
    if (hasBuffers) {
        if (!cullable)
            return false;
        reach = glm::length(glm::vec3(extra * glm::vec4(boundingCenter, 0.0f))) + boundingRadius;
    }
    for (const std::shared_ptr<Geometry>& child : children) {
        if (!child->children.empty() || (child->hasBuffers && !child->cullable))
            return false;
        if (child->hasBuffers) {
            const float offset = scale * glm::length(glm::vec3(child->localTransform[3]));
            reach = glm::max(reach, offset + glm::length(child->boundingCenter) + child->boundingRadius);
        }
    }
    return cullingFrustum->testSphere(glm::vec3(model[3]), reach) == SphereTest::Outside;
}

void Geometry::draw(bool outline, bool animate, float elapsedMs)
{
    const glm::mat4 extra = uprightRotation * rotation;
    if (isWhollyOutsideCullingFrustum(placement * extra * localTransform, extra))
        return;
    const bool ownPass = !meshPass.isOpen();
    if (ownPass)
        meshPass.begin();
    drawNode(outline, animate, glm::mat4(1.0f), extra, elapsedMs);
    if (ownPass)
        meshPass.end();
}

void Geometry::drawNode(bool outline, bool animate, const glm::mat4& parent, const glm::mat4& extra, float elapsedMs)
{
    const glm::mat4 model = parent * placement * extra * localTransform;
    propagateParentTransform(parent);

    if (hasBuffers && material && material->shader && !isOutsideCullingFrustum(model, extra)) {
        if (hasBones)
            poseSkeleton(*this, animate, elapsedMs);
        meshPass.add(*this, model, outline);
    }

    for (const std::shared_ptr<Geometry>& child : children)
        child->drawNode(outline, animate, model, glm::mat4(1.0f), elapsedMs);
}

Shader& Geometry::fillProgram(bool lampLit)
{
    VariantKey key;
    key.noTexture = !material->hasTexture;
    key.noHighlight = !(material->specularReflection > 0.0f && material->shininess >= 1.0f) || sceneLights.suns <= 0;
    key.noSkinning = !hasBones;
    key.suns = sceneLights.suns;
    key.lamps = lampLit ? sceneLights.lamps : 0;
    key.faceLight = facesLitOnce();
    return (lampLit ? chosenFill : chosenUnlitFill).choose(material->shader, key);
}

bool Geometry::facesLitOnce() const
{
    return flatShaded && !hasBones && sceneLights.suns >= 0;
}

GLintptr Geometry::fillIndexOffset(bool lampLit) const
{
    // Only the cel program's FACE_LIGHT variant takes the normal from the last corner; a program
    // built without variants (or another material's) interpolates it.
    const ChosenProgram& chosen = lampLit ? chosenFill : chosenUnlitFill;
    const bool faceCorners = faceCornerStart != 0 && chosen.key.faceLight && chosen.base == cellShader &&
                             chosen.program && chosen.program != chosen.base;
    return faceCorners ? static_cast<GLintptr>(faceCornerStart * sizeof(unsigned)) : 0;
}

Shader* Geometry::outlineProgram()
{
    if (!colorShader)
        return nullptr;
    VariantKey key;
    key.noSkinning = !hasBones;
    return &chosenOutline.choose(colorShader, key);
}

Shader* Geometry::depthProgram()
{
    if (!colorShader)
        return nullptr;
    VariantKey key;
    key.noSkinning = !hasBones;
    key.depthOnly = true;
    return &chosenDepth.choose(colorShader, key);
}

namespace {

// Vertex numbers with the exact bits of some of their attributes, sorted by those bits: the
// vertices of one place stand together, in vertex order. Sorted rather than hashed: one allocation
// in place of one per place, which counted at start-up, where every tree of the level is built.
template <std::size_t Words>
using PlaceKeys = std::vector<std::pair<std::array<std::uint32_t, Words>, std::uint32_t>>;

// The bits of v at words; +0.0f folds -0 onto 0, so that the two are one place.
template <typename Vec>
void putBits(std::uint32_t* words, Vec v)
{
    v += Vec(0.0f);
    std::memcpy(words, &v, sizeof(v));
}

// keyOf(i, words) writes vertex i's key.
template <std::size_t Words, typename KeyOf>
PlaceKeys<Words> sortedPlaces(std::size_t count, KeyOf keyOf)
{
    PlaceKeys<Words> keyed(count);
    for (std::size_t i = 0; i < count; ++i) {
        keyOf(i, keyed[i].first.data());
        keyed[i].second = static_cast<std::uint32_t>(i);
    }
    std::sort(keyed.begin(), keyed.end());
    return keyed;
}

} // namespace

std::vector<glm::vec3> averagedNormals(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals)
{
    if (normals.size() < positions.size())
        return {};
    // Positions are grouped by their exact bits: the vertices of a hard edge are copies of one
    // another, written by the same exporter. Within a place the normals are summed in vertex order.
    const PlaceKeys<3> keyed =
        sortedPlaces<3>(positions.size(), [&](std::size_t i, std::uint32_t* key) { putBits(key, positions[i]); });

    std::vector<glm::vec3> averaged(positions.size());
    bool shared = false;
    for (std::size_t first = 0; first < keyed.size();) {
        std::size_t end = first;
        glm::vec3 sum(0.0f);
        for (; end < keyed.size() && keyed[end].first == keyed[first].first; ++end)
            sum += normals[keyed[end].second];
        shared = shared || end - first > 1;
        const float length = glm::length(sum);
        for (std::size_t k = first; k < end; ++k) {
            const std::uint32_t i = keyed[k].second;
            averaged[i] = length > 1e-6f ? sum / length : normals[i];
        }
        first = end;
    }
    if (!shared)
        return {};
    return averaged;
}

namespace {

// Two normals a thousandth of a radian apart or less: far below what the cel bands can show across
// one face, far above the rounding of a normal written to a file.
constexpr float kSameDirectionCosine = 1.0f - 5e-7f;

bool sameDirection(const glm::vec3& a, const glm::vec3& b)
{
    const float lengths = glm::length(a) * glm::length(b);
    return lengths > 0.0f && glm::dot(a, b) >= kSameDirectionCosine * lengths;
}

} // namespace

bool facesAreFlat(const std::vector<unsigned>& indices, const std::vector<glm::vec3>& normals)
{
    if (indices.size() < 3)
        return false;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const unsigned a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= normals.size() || b >= normals.size() || c >= normals.size())
            return false;
        if (!sameDirection(normals[a], normals[b]) || !sameDirection(normals[a], normals[c]))
            return false;
    }
    return true;
}

float outlineMitre(const glm::vec3& normal, const glm::vec3& outlineNormal)
{
    constexpr float kMostMitre = 2.0f;
    const float lengths = glm::length(normal) * glm::length(outlineNormal);
    const float cosine = lengths > 0.0f ? glm::dot(normal, outlineNormal) / lengths : 1.0f;
    return 1.0f / std::max(cosine, 1.0f / kMostMitre);
}

std::vector<unsigned> hullTriangles(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                                    const std::vector<glm::vec3>& outlineNormals, const std::vector<unsigned>& indices)
{
    const std::size_t count = positions.size();
    if (indices.size() % 3 != 0 || outlineNormals.size() < count || normals.size() < count ||
        std::any_of(indices.begin(), indices.end(), [&](unsigned i) { return i >= count; }))
        return indices;
    // A mitre this close pushes by a few thousandths of a pixel more or less.
    constexpr float kSameMitre = 1e-3f;

    // Vertices by place (position and averaged normal bits, -0 folded onto 0), each place's in
    // vertex order; a vertex stands for the later ones whose mitre is within kSameMitre of its own.
    const PlaceKeys<6> keyed = sortedPlaces<6>(count, [&](std::size_t i, std::uint32_t* key) {
        putBits(key, positions[i]);
        putBits(key + 3, outlineNormals[i]);
    });
    std::vector<unsigned> standIn(count);
    std::vector<std::pair<unsigned, float>> leaders; // of the current place: vertex, mitre
    for (std::size_t k = 0; k < count; ++k) {
        if (k == 0 || keyed[k].first != keyed[k - 1].first)
            leaders.clear();
        const unsigned vertex = keyed[k].second;
        const float mitre = outlineMitre(normals[vertex], outlineNormals[vertex]);
        const auto same = std::find_if(leaders.begin(), leaders.end(),
                                       [&](const auto& leader) { return std::abs(leader.second - mitre) <= kSameMitre; });
        if (same != leaders.end()) {
            standIn[vertex] = same->first;
        } else {
            leaders.emplace_back(vertex, mitre);
            standIn[vertex] = vertex;
        }
    }
    std::vector<unsigned> result(indices.size());
    std::transform(indices.begin(), indices.end(), result.begin(), [&](unsigned i) { return standIn[i]; });
    return result;
}

std::vector<unsigned> faceCornerTriangles(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
                                          const std::vector<unsigned>& indices)
{
    const bool hasUvs = !uvs.empty();
    if (indices.size() % 3 != 0 || (hasUvs && uvs.size() < positions.size()) ||
        std::any_of(indices.begin(), indices.end(), [&](unsigned i) { return i >= positions.size(); }))
        return indices;

    // Vertices at one place: the same bits of position and texture coordinate (-0 folded onto 0).
    const PlaceKeys<5> keyed = sortedPlaces<5>(positions.size(), [&](std::size_t i, std::uint32_t* key) {
        putBits(key, positions[i]);
        putBits(key + 3, hasUvs ? uvs[i] : glm::vec2(0.0f));
    });
    std::vector<std::uint32_t> placeOf(positions.size());
    std::uint32_t places = 0;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if (k > 0 && keyed[k].first != keyed[k - 1].first)
            ++places;
        placeOf[keyed[k].second] = places;
    }

    // Triangle by triangle, the turn that brings in the fewest vertices not used yet; the first
    // turn (the triangle as it is) on a tie.
    constexpr unsigned kNone = ~0u;
    std::vector<unsigned> usedAt(places + 1, kNone); // a vertex in use at each place
    std::vector<bool> used(positions.size(), false);
    std::vector<unsigned> result;
    result.reserve(indices.size());
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const unsigned corners[3] = {indices[t], indices[t + 1], indices[t + 2]};
        auto standIn = [&](unsigned vertex) {
            const unsigned other = usedAt[placeOf[vertex]];
            return other != kNone ? other : vertex;
        };
        std::array<unsigned, 3> best{};
        int bestNew = 4;
        for (int turn = 0; turn < 3; ++turn) {
            const std::array<unsigned, 3> turned = {standIn(corners[turn]), standIn(corners[(turn + 1) % 3]),
                                                    corners[(turn + 2) % 3]};
            int fresh = 0;
            for (int k = 0; k < 3; ++k)
                fresh += !used[turned[k]] && (k == 0 || turned[k] != turned[k - 1]);
            if (fresh < bestNew) {
                bestNew = fresh;
                best = turned;
            }
        }
        for (unsigned vertex : best) {
            used[vertex] = true;
            if (usedAt[placeOf[vertex]] == kNone)
                usedAt[placeOf[vertex]] = vertex;
            result.push_back(vertex);
        }
    }
    return result;
}

GeometryData makeQuad(float width, float height, float depth)
{
    const float a = width / 2.0f;
    const float b = height / 2.0f;
    const float c = depth / 2.0f;
    GeometryData data;
    data.positions = {{a, b, c}, {-a, b, c}, {-a, -b, c}, {a, -b, c}};
    data.normals.assign(4, glm::vec3(0.0f, 0.0f, 1.0f));
    data.uvs = {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    data.indices = {0, 1, 2, 2, 3, 0};
    return data;
}

GeometryData makeBox(float width, float height, float depth)
{
    const float a = width / 2.0f;
    const float b = height / 2.0f;
    const float c = depth / 2.0f;
    struct Face {
        glm::vec3 corners[4];
        glm::vec3 normal;
    };
    const Face faces[6] = {
        {{{-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}}, {0.0f, 0.0f, 1.0f}},
        {{{a, -b, -c}, {-a, -b, -c}, {-a, b, -c}, {a, b, -c}}, {0.0f, 0.0f, -1.0f}},
        {{{a, -b, c}, {a, -b, -c}, {a, b, -c}, {a, b, c}}, {1.0f, 0.0f, 0.0f}},
        {{{-a, -b, -c}, {-a, -b, c}, {-a, b, c}, {-a, b, -c}}, {-1.0f, 0.0f, 0.0f}},
        {{{-a, b, -c}, {-a, b, c}, {a, b, c}, {a, b, -c}}, {0.0f, 1.0f, 0.0f}},
        {{{-a, -b, -c}, {a, -b, -c}, {a, -b, c}, {-a, -b, c}}, {0.0f, -1.0f, 0.0f}},
    };
    const glm::vec2 faceUvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

    GeometryData data;
    for (unsigned f = 0; f < 6; ++f) {
        for (int v = 0; v < 4; ++v) {
            data.positions.push_back(faces[f].corners[v]);
            data.normals.push_back(faces[f].normal);
            data.uvs.push_back(faceUvs[v]);
        }
        const unsigned first = 4 * f;
        for (unsigned index : {first, first + 1, first + 2, first + 2, first + 3, first})
            data.indices.push_back(index);
    }
    return data;
}
