#include "render/MeshPass.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "render/Animation.h"
#include "render/Geometry.h"
#include "render/LevelOfDetail.h"
#include "render/Material.h"
#include "render/Shader.h"

DrawFlags drawFlags;
MeshPass meshPass;

void MeshPass::begin()
{
    open = true;
}

namespace {

// The hull is pushed back by this many of the smallest depth steps: a back face lying on another
// mesh's front face (a block on a block) would otherwise fight with it in stripes. Only a
// constant: an offset by the depth slope would push the hull's edge-on faces, which make the
// silhouette, past the far plane and lose the ink against the sky.
constexpr float kHullDepthSteps = 4.0f;

// The binding of the instance table ("MeshInstances" in the mesh programs).
constexpr GLuint kMeshInstanceBinding = 1;

// A row of the instance table as std430 lays it out: the normal matrix's columns padded to four
// floats.
struct InstanceRow {
    glm::mat4 model;
    glm::vec4 normal[3];
};

} // namespace

bool contextDrawsWideLines()
{
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT)
        return false;
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    return range[1] >= kWireframeLineWidth;
}

void MeshPass::setViewer(const glm::vec3& eye)
{
    viewer = eye;
    hasViewer = true;
}

void MeshPass::setLamp(const LampReach& reach)
{
    lamp = reach;
    hasLamp = true;
}

void MeshPass::setLens(float pixelsPerUnit)
{
    lens = pixelsPerUnit;
}

// The distance is taken to the nearest point of the mesh's sphere, so that no part of a large mesh
// is nearer than the distance its form was chosen for.
Geometry& MeshPass::formFor(Geometry& geometry, const glm::mat4& model, float pixels) const
{
    if (!geometry.distant || !hasViewer || !(lens > 0.0f))
        return geometry;
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    const glm::vec3 centre = glm::vec3(model * glm::vec4(geometry.boundingCenter, 1.0f));
    const float distance = glm::distance(centre, viewer) - geometry.boundingRadius * scale;
    // The largest move that still looks under pixels at that distance, in mesh units.
    const float allowed = pixels * distance / (lens * scale);
    Geometry* form = &geometry;
    while (form->distant && form->distant->detailError <= allowed)
        form = form->distant.get();
    return *form;
}

void MeshPass::add(Geometry& full, const glm::mat4& model, bool outline)
{
    Geometry& geometry = formFor(full, model, kFillDetailPixels);
    const glm::mat4 inverseModel = glm::inverse(model);
    const bool lampLit = !hasLamp || geometry.lampBounds.reaches(lamp, model, inverseModel);
    Mesh mesh{&geometry, &formFor(full, model, kHullDetailPixels), model, glm::mat3(glm::transpose(inverseModel)), outline,
              lampLit, poses.size(), 0};
    if (geometry.hasBones) {
        mesh.boneCount = std::min(geometry.bones.size(), geometry.boneTransforms.size());
        poses.insert(poses.end(), geometry.boneTransforms.begin(),
                     geometry.boneTransforms.begin() + static_cast<std::ptrdiff_t>(mesh.boneCount));
    }
    meshes.push_back(mesh);
}

void MeshPass::end()
{
    open = false;
    draws = 0;
    if (!meshes.empty()) {
        setLineWidth();
        sortNearestFirst();
        gatherBatches();
        uploadInstances();
        drawFills();
        if (flushes)
            glFlush();
        if (!drawFlags.wireframe)
            drawOutlines();
        if (flushes)
            glFlush();
        glBindVertexArray(0);
        if (instanceBuffer != 0) {
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kMeshInstanceBinding, 0);
            glDeleteBuffers(1, &instanceBuffer);
            instanceBuffer = 0;
        }
    }
    meshes.clear();
    poses.clear();
}

void MeshPass::setFillState() const
{
    if (drawFlags.backfaceCulling) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    if (!drawFlags.wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// By the distance of each mesh's bounding centre. The meshes are opaque, so the order changes
// only what is shaded, not the picture (but for ties of equal depth). The wireframe view keeps
// the order the meshes came in: its lines lie on one another's edges, where the order decides.
void MeshPass::sortNearestFirst()
{
    if (!hasViewer || drawFlags.wireframe || meshes.size() < 2)
        return;
    for (Mesh& mesh : meshes) {
        const glm::vec3 centre = glm::vec3(mesh.model * glm::vec4(mesh.geometry->boundingCenter, 1.0f));
        const glm::vec3 offset = centre - viewer;
        mesh.distance = glm::dot(offset, offset);
    }
    std::stable_sort(meshes.begin(), meshes.end(), [](const Mesh& a, const Mesh& b) { return a.distance < b.distance; });
}

// Copies of one mesh without bones, drawn by the same programs with the same uniforms, programs
// that read the instance table.
bool MeshPass::drawTogether(const Mesh& a, const Mesh& b) const
{
    const Geometry& x = *a.geometry;
    const Geometry& y = *b.geometry;
    if (x.vao != y.vao || x.indexCount != y.indexCount || x.hasBones || y.hasBones || a.outline != b.outline ||
        a.lampLit != b.lampLit || !x.material->drawsLike(*y.material))
        return false;
    if (a.outline && (a.hull->vao != b.hull->vao || a.hull->indexCount != b.hull->indexCount))
        return false;
    Shader& fill = a.geometry->fillProgram(a.lampLit);
    Shader* outline = a.hull->outlineProgram();
    return &fill == &b.geometry->fillProgram(b.lampLit) && outline == b.hull->outlineProgram() &&
           fill.getUniformLocation("firstInstance") != -1 &&
           (!a.outline || !outline || outline->getUniformLocation("firstInstance") != -1);
}

// Each mesh joins the first batch whose first mesh it draws together with, so a batch keeps the
// place of its nearest mesh. The wireframe view draws every mesh alone, in the order they came.
void MeshPass::gatherBatches()
{
    batches.clear();
    batchOf.assign(meshes.size(), 0);
    std::vector<std::size_t> leaders; // the first mesh of each batch
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        std::size_t b = 0;
        if (!drawFlags.wireframe && !meshes[i].geometry->hasBones) {
            while (b < leaders.size() && !drawTogether(meshes[leaders[b]], meshes[i]))
                ++b;
        } else {
            b = leaders.size();
        }
        if (b == leaders.size()) {
            leaders.push_back(i);
            batches.emplace_back();
        }
        batchOf[i] = b;
        ++batches[b].count;
    }
    std::size_t next = 0;
    for (Batch& batch : batches) {
        batch.first = next;
        next += batch.count;
        batch.count = 0;
    }
    order.assign(meshes.size(), 0);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        Batch& batch = batches[batchOf[i]];
        order[batch.first + batch.count++] = i;
    }
}

// The rows of every batch of more than one mesh, in one buffer bound for the pass.
void MeshPass::uploadInstances()
{
    std::vector<InstanceRow> rows;
    for (Batch& batch : batches) {
        if (batch.count < 2)
            continue;
        batch.firstInstance = static_cast<int>(rows.size());
        for (std::size_t k = 0; k < batch.count; ++k) {
            const Mesh& mesh = meshes[order[batch.first + k]];
            rows.push_back({mesh.model, {glm::vec4(mesh.normalMatrix[0], 0.0f), glm::vec4(mesh.normalMatrix[1], 0.0f),
                                         glm::vec4(mesh.normalMatrix[2], 0.0f)}});
        }
    }
    if (rows.empty())
        return;
    glGenBuffers(1, &instanceBuffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, instanceBuffer);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(rows.size() * sizeof(InstanceRow)), rows.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kMeshInstanceBinding, instanceBuffer);
}

// One mesh through the program's matrices, several through their rows of the instance table;
// program is current.
void MeshPass::placeMeshes(Shader& program, const Batch& batch) const
{
    const Mesh& mesh = meshes[order[batch.first]];
    if (batch.count > 1) {
        program.setUniform("hasBones", mesh.geometry->hasBones ? 1 : 0);
        glUniform1i(program.getUniformLocation("firstInstance"), batch.firstInstance);
        return;
    }
    placeMesh(program, mesh);
}

// One mesh through the program's matrices and its pose; program is current.
void MeshPass::placeMesh(Shader& program, const Mesh& mesh) const
{
    program.setUniform("hasBones", mesh.geometry->hasBones ? 1 : 0);
    if (const GLint firstInstanceLocation = program.getUniformLocation("firstInstance"); firstInstanceLocation != -1)
        glUniform1i(firstInstanceLocation, -1);
    program.setUniform("modelMatrix", mesh.model);
    const GLint normalMatrixLocation = program.getUniformLocation("normalMatrix");
    if (normalMatrixLocation != -1)
        glUniformMatrix3fv(normalMatrixLocation, 1, GL_FALSE, glm::value_ptr(mesh.normalMatrix));
    if (mesh.boneCount > 0)
        uploadBoneMatrices(&poses[mesh.firstBone], mesh.boneCount, program);
}

// The fill and the hull may each draw a list of their own (Geometry::fillIndexOffset,
// Geometry::hullIndexOffset).
void MeshPass::drawBatch(const Batch& batch, bool fill) const
{
    const Mesh& mesh = meshes[order[batch.first]];
    const Geometry& geometry = fill ? *mesh.geometry : *mesh.hull;
    glBindVertexArray(geometry.vao);
    ++draws;
    const GLsizei count = static_cast<GLsizei>(geometry.indexCount);
    const void* first = reinterpret_cast<const void*>(fill ? geometry.fillIndexOffset(mesh.lampLit) : geometry.hullIndexOffset());
    if (batch.count > 1)
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, first, static_cast<GLsizei>(batch.count));
    else
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, first);
}

// The wireframe view keeps its wide lines where the context has them; everywhere else lines are
// left one pixel wide.
void MeshPass::setLineWidth()
{
    glLineWidth(drawFlags.wireframe && contextDrawsWideLines() ? kWireframeLineWidth : 1.0f);
}

void MeshPass::drawFills()
{
    setFillState();
    for (const Batch& batch : batches) {
        const Mesh& mesh = meshes[order[batch.first]];
        Shader& program = mesh.geometry->fillProgram(mesh.lampLit);
        program.use();
        placeMeshes(program, batch);
        mesh.geometry->material->setUniforms(program);
        drawBatch(batch, true);
    }
}

void MeshPass::drawDepth()
{
    setFillState();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Mesh& mesh : meshes) {
        Shader* program = mesh.geometry->depthProgram();
        if (!program)
            continue;
        program->use();
        // One mesh at a time (the see-through ghost has no copies), through the list its fill will
        // draw, corner for corner: a triangle with its corners in another order may land a
        // rounding step deeper.
        placeMesh(*program, mesh);
        mesh.geometry->fillProgram(mesh.lampLit);
        glBindVertexArray(mesh.geometry->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.geometry->indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(mesh.geometry->fillIndexOffset(mesh.lampLit)));
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

void MeshPass::drawOutlines()
{
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const glm::vec3 screen(static_cast<float>(viewport[2]), static_cast<float>(viewport[3]), kOutlineWidthPixels);

    bool stateSet = false;
    Shader* current = nullptr;
    for (const Batch& batch : batches) {
        const Mesh& mesh = meshes[order[batch.first]];
        if (!mesh.outline)
            continue;
        Shader* program = mesh.hull->outlineProgram();
        if (!program)
            continue;
        if (!stateSet) {
            // Only the back faces of the hull: those beside the filled mesh are the outline.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            glDepthMask(GL_TRUE);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(0.0f, kHullDepthSteps);
            stateSet = true;
        }
        if (program != current) {
            program->use();
            program->setUniform("outlineScreen", screen);
            current = program;
        }
        placeMeshes(*program, batch);
        drawBatch(batch, false);
    }
    if (stateSet) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        setFillState();
    }
}
