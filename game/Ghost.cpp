#include "game/Ghost.h"

#include <GL/glew.h>

#include "render/Geometry.h"
#include "render/ModelImport.h"

namespace {

// The vertical in model space, as the player's facing uses it.
constexpr glm::vec3 kModelVertical{0.0f, 0.0f, -1.0f};

} // namespace

Ghost::Ghost() : model(importModel("assets/models/hase.dae")) {}

Ghost::~Ghost() = default;

void Ghost::draw(const glm::vec3& feet, float facing, bool walking, float dt)
{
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
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    model->draw(false, walking, dt);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glEnable(GL_BLEND);
    glBlendColor(0.0f, 0.0f, 0.0f, kGhostOpacity);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glDepthFunc(GL_LEQUAL);
    model->draw(false, false, 0.0f);

    glDepthFunc(static_cast<GLenum>(depthFunc));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!blend)
        glDisable(GL_BLEND);
}
