#include "render/MeshPass.h"

#include <algorithm>

#include <GL/glew.h>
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

void MeshPass::add(Geometry& geometry, const glm::mat4& model, bool outline)
{
    Mesh mesh{&geometry, model, outline, poses.size(), 0};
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
        // Also the width of the wireframe's lines.
        glLineWidth(kLineWidth);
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

void MeshPass::drawFills()
{
    setFillState();
    for (const Mesh& mesh : meshes) {
        Geometry& geometry = *mesh.geometry;
        Shader& program = geometry.fillProgram();
        program.use();
        program.setUniform("modelMatrix", mesh.model);
        const glm::mat3 normalMatrix(glm::transpose(glm::inverse(mesh.model)));
        const GLint normalMatrixLocation = program.getUniformLocation("normalMatrix");
        if (normalMatrixLocation != -1)
            glUniformMatrix3fv(normalMatrixLocation, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        program.setUniform("hasBones", geometry.hasBones ? 1 : 0);
        if (mesh.boneCount > 0)
            uploadBoneMatrices(&poses[mesh.firstBone], mesh.boneCount, program);
        geometry.material->setUniforms(program);
        glBindVertexArray(geometry.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(geometry.indexCount), GL_UNSIGNED_INT, nullptr);
    }
}

void MeshPass::drawOutlines()
{
    bool stateSet = false;
    for (const Mesh& mesh : meshes) {
        if (!mesh.outline)
            continue;
        Shader* program = mesh.geometry->outlineProgram();
        if (!program)
            continue;
        if (!stateSet) {
            // Only the back faces of the enlarged mesh, as lines: those beside the filled mesh
            // are the outline.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            glDepthMask(GL_TRUE);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            stateSet = true;
        }
        program->use();
        program->setUniform("modelMatrix", mesh.model);
        program->setUniform("modelScaleMatrix", Geometry::outlineScaleMatrix(mesh.model));
        program->setUniform("hasBones", mesh.geometry->hasBones ? 1 : 0);
        if (mesh.boneCount > 0)
            uploadBoneMatrices(&poses[mesh.firstBone], mesh.boneCount, *program);
        glBindVertexArray(mesh.geometry->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.geometry->indexCount), GL_UNSIGNED_INT, nullptr);
    }
    if (stateSet)
        setFillState();
}
