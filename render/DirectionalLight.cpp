#include "render/DirectionalLight.h"

#include "render/Shader.h"

DirectionalLight::DirectionalLight(const glm::vec3& direction, const glm::vec3& color)
    : direction(direction), color(color)
{
}

void DirectionalLight::uploadData(Shader& shader) const
{
    // The scene has one light of each kind: it is always element 0 of the arrays.
    shader.use();
    shader.setUniform("dl_direction[0]", direction);
    shader.setUniform("dl_color[0]", color);
}
