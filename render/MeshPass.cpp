#include "render/MeshPass.h"

#include <algorithm>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "render/Animation.h"
#include "render/Geometry.h"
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

void MeshPass::add(Geometry& geometry, const glm::mat4& model, bool outline)
{
    const glm::mat4 inverseModel = glm::inverse(model);
    const bool lampLit = !hasLamp || geometry.lampBounds.reaches(lamp, model, inverseModel);
    Mesh mesh{&geometry, model, glm::mat3(glm::transpose(inverseModel)), outline, lampLit, poses.size(), 0};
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
    if (!meshes.empty()) {
        setLineWidth();
        sortNearestFirst();
        drawFills();
        if (!drawFlags.wireframe)
            drawOutlines();
        glBindVertexArray(0);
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

// The wireframe view keeps its wide lines where the context has them; everywhere else lines are
// left one pixel wide.
void MeshPass::setLineWidth()
{
    glLineWidth(drawFlags.wireframe && contextDrawsWideLines() ? kWireframeLineWidth : 1.0f);
}

void MeshPass::drawFills()
{
    setFillState();
    for (const Mesh& mesh : meshes) {
        Geometry& geometry = *mesh.geometry;
        Shader& program = geometry.fillProgram(mesh.lampLit);
        program.use();
        program.setUniform("modelMatrix", mesh.model);
        const GLint normalMatrixLocation = program.getUniformLocation("normalMatrix");
        if (normalMatrixLocation != -1)
            glUniformMatrix3fv(normalMatrixLocation, 1, GL_FALSE, glm::value_ptr(mesh.normalMatrix));
        program.setUniform("hasBones", geometry.hasBones ? 1 : 0);
        if (mesh.boneCount > 0)
            uploadBoneMatrices(&poses[mesh.firstBone], mesh.boneCount, program);
        geometry.material->setUniforms(program);
        glBindVertexArray(geometry.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(geometry.indexCount), GL_UNSIGNED_INT, nullptr);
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
        program->setUniform("modelMatrix", mesh.model);
        program->setUniform("hasBones", mesh.geometry->hasBones ? 1 : 0);
        if (mesh.boneCount > 0)
            uploadBoneMatrices(&poses[mesh.firstBone], mesh.boneCount, *program);
        glBindVertexArray(mesh.geometry->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.geometry->indexCount), GL_UNSIGNED_INT, nullptr);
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
    for (const Mesh& mesh : meshes) {
        if (!mesh.outline)
            continue;
        Shader* program = mesh.geometry->outlineProgram();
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
        program->setUniform("modelMatrix", mesh.model);
        const GLint normalMatrixLocation = program->getUniformLocation("normalMatrix");
        if (normalMatrixLocation != -1)
            glUniformMatrix3fv(normalMatrixLocation, 1, GL_FALSE, glm::value_ptr(mesh.normalMatrix));
        program->setUniform("hasBones", mesh.geometry->hasBones ? 1 : 0);
        if (mesh.boneCount > 0)
            uploadBoneMatrices(&poses[mesh.firstBone], mesh.boneCount, *program);
        glBindVertexArray(mesh.geometry->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.geometry->indexCount), GL_UNSIGNED_INT, nullptr);
    }
    if (stateSet) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        setFillState();
    }
}
