#include "game/Ghost.h"

#include <GL/glew.h>

#include "render/Geometry.h"
#include "render/MeshPass.h"
#include "render/ModelImport.h"

namespace {

// A see-through rabbit at 45 % shows little of its finer modelling, and on a software rasteriser
// its two passes cost by their triangles: a third of them keeps its shape (1,956 -> 585).
constexpr MeshDetail kGhostDetail{0.3f, 0.05f};

} // namespace

Ghost::Ghost() : model(importModel("assets/models/hase.dae", kGhostDetail)) {}

Ghost::~Ghost() = default;

float ghostOpacityAt(float distance)
{
    if (!(distance > kGhostGoneWithin))
        return 0.0f;
    if (distance >= kGhostFadesWithin)
        return kGhostOpacity;
    return kGhostOpacity * (distance - kGhostGoneWithin) / (kGhostFadesWithin - kGhostGoneWithin);
}

void Ghost::draw(const glm::vec3& feet, float facing, bool walking, float dt, float opacity)
{
    if (!(opacity > 0.0f))
        return;
    if (!model)
        return;
    model->setPosition(feet.x, feet.y, feet.z);
    model->setRotation(facing, kModelVertical);

    GLboolean blend = GL_FALSE;
    GLint depthFunc = GL_LESS;
    glGetBooleanv(GL_BLEND, &blend);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);

    // Its nearest surface only, once: depth first, then the colour over it, blended. Without the
    // first pass the far side of the rabbit (an ear behind the head) would show through itself.
    // Both passes draw the meshes of one pass, posed once; the depth pass with the program that
    // places the surface where the fill does and computes nothing else.
    meshPass.begin();
    model->draw(false, walking, dt);
    meshPass.drawDepth();

    glEnable(GL_BLEND);
    glBlendColor(0.0f, 0.0f, 0.0f, opacity);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glDepthFunc(GL_LEQUAL);
    meshPass.end();

    glDepthFunc(static_cast<GLenum>(depthFunc));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!blend)
        glDisable(GL_BLEND);
}
