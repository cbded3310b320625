/*
 * Lays one reusable textured quad on each shadow spot in turn. For every spot, draw derives
 * opacity and diameter from the caster's height, stores them in the shared material and the quad's
 * placement, then draws before moving on. Those two objects therefore hold only the latest spot's
 * values, and the order of set, then draw, matters.
 */
#include "effects/DropShadow.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/Camera.h"
#include "render/Geometry.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"

namespace {

// Height at which a disc has shrunk to half its size.
constexpr float kHalfSizeHeight = 20.0f;

// Turns the quad's +Z (its front) onto normal, scaled to diameter, at position.
glm::mat4 layOn(const glm::vec3& position, const glm::vec3& normal, float diameter)
{
    const float length = glm::length(normal);
    // A zero-length normal falls back to straight up, which avoids dividing by zero.
    const glm::vec3 n = length > 0.0f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // The helper must not be nearly parallel to n, or the cross product would shrink towards zero
    // and normalize would break down. For n = (0, 1, 0) the X axis is used, giving u = (0, 0, 1)
    // and v = (1, 0, 0).
    const glm::vec3 helper = std::fabs(n.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, n));
    const glm::vec3 v = glm::cross(n, u);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(u * diameter, 0.0f);
    m[1] = glm::vec4(v * diameter, 0.0f);
    m[2] = glm::vec4(n, 0.0f);
    m[3] = glm::vec4(position + n * kShadowLift, 1.0f);
    return m;
}

} // namespace

void ShadowMaterial::setUniforms(Shader& program)
{
    Material::setUniforms(program);
    program.setUniform("opacity", opacity);
}

DropShadow::DropShadow()
{
    shader_ = std::make_shared<Shader>();
    linkStagesFromFiles(*shader_, {{GL_VERTEX_SHADER, "assets/shader/shadow.vert"},
                                   {GL_FRAGMENT_SHADER, "assets/shader/shadow.frag"}});
    material_ = std::make_shared<ShadowMaterial>(shader_, glm::vec3(0.0f));
    material_->loadTexture("shadow_disc.dds");
    quad_ = std::make_shared<Geometry>(glm::mat4(1.0f), makeQuad(1.0f, 1.0f, 0.0f), material_);
    // Placed anew for every spot, and a few units across at most: never worth a frustum test
    // against the quad's unscaled bounds.
    quad_->setCullable(false);
}

DropShadow::~DropShadow() = default;

float DropShadow::diameter(float radius, float height)
{
    const float h = std::max(height, 0.0f);
    // With radius 2, the diameter is 4 at height 0, 2 at 20 and 1 at 60.
    return 2.0f * radius / (1.0f + h / kHalfSizeHeight);
}

float DropShadow::opacity(float height)
{
    // Written as a negated test so that a NaN height also gives 0.
    if (!(height < kShadowReach))
        return 0.0f;
    // Heights below the surface count as 0; at height 30 fade is 0.5 and the result 0.55 * 0.25 =
    // 0.1375.
    const float fade = 1.0f - std::max(height, 0.0f) / kShadowReach;
    return kShadowOpacity * fade * fade;
}

void DropShadow::draw(const Camera& camera, const std::vector<ShadowSpot>& spots)
{
    if (spots.empty())
        return;
    camera.uploadData(*shader_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the disc's depth towards the viewer.
    glPolygonOffset(-1.0f, -2.0f);
    for (const ShadowSpot& spot : spots) {
        material_->opacity = opacity(spot.height);
        if (material_->opacity <= 0.0f)
            continue;
        quad_->placement = layOn(spot.position, spot.normal, diameter(spot.radius, spot.height));
        quad_->draw(false, false, 0.0f);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
}
