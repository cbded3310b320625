#include "effects/Sky.h"

#include <cmath>

#include <glm/matrix.hpp>

#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"

namespace {

// The ripples' clock goes round after this long, so that a float keeps its precision in a session
// of any length (the ripples' periods divide it closely enough that the jump does not show).
constexpr float kRippleClockMs = 3600000.0f;

} // namespace

Sky::Sky()
{
    shader_ = std::make_shared<Shader>();
    linkStagesFromFiles(*shader_, {{GL_VERTEX_SHADER, "assets/shader/sky.vert"},
                                   {GL_FRAGMENT_SHADER, "assets/shader/sky.frag"}});
    glGenVertexArrays(1, &vertexArray_);
}

Sky::~Sky()
{
    glDeleteVertexArrays(1, &vertexArray_);
}

void Sky::draw(const Camera& camera, const LevelLook& look, const DirectionalLight& sun, float elapsedMs)
{
    timeMs_ = std::fmod(timeMs_ + elapsedMs, kRippleClockMs);
    Shader& program = *shader_;
    camera.uploadData(program);
    program.setUniform("inverseViewProj", glm::inverse(camera.projectionMatrix * camera.viewMatrix));
    program.setUniform("skyZenith", look.zenith);
    program.setUniform("skyHorizon", look.horizon);
    program.setUniform("sunDirection", sun.direction);
    program.setUniform("sunColor", sun.color);
    program.setUniform("waterColor", look.water);
    program.setUniform("fogRange", glm::vec3(look.fogNear, look.fogFar, kWaterLevel));
    program.setUniform("skyTime", timeMs_);

    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}
