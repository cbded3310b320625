#include "render/LevelLook.h"

#include <algorithm>

#include "render/Shader.h"

namespace {

// The fog is whole this share of the far plane's distance away, in front of it.
constexpr float kFogBeforeFarPlane = 0.97f;

} // namespace

LevelLook withinSight(LevelLook look, float farPlane)
{
    look.fogFar = std::min(look.fogFar, kFogBeforeFarPlane * farPlane);
    look.fogNear = std::min(look.fogNear, look.fogFar);
    return look;
}

void uploadLevelLook(Shader& program, const LevelLook& look)
{
    program.use();
    program.setUniform("fogColor", look.horizon);
    program.setUniform("fogRange", glm::vec3(look.fogNear, look.fogFar, kWaterLevel));
    program.setUniform("waterColor", look.water);
    program.setUniform("shadeColor", look.shade);
}
