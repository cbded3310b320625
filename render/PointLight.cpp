#include "render/PointLight.h"

#include "render/Shader.h"

PointLight::PointLight(const glm::vec3& position, const glm::vec3& color, const glm::vec3& attenuation)
    : position(position), color(color), attenuation(attenuation)
{
}

void PointLight::uploadData(Shader& shader) const
{
    shader.use();
    shader.setUniform("pl_position[0]", position);
    shader.setUniform("pl_color[0]", color);
    shader.setUniform("pl_attenuation[0]", attenuation);
}
