#include "render/PointLight.h"

#include <cmath>
#include <limits>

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

float PointLight::reach() const
{
    // The shader divides by max(constant + linear d + quadratic d^2, 1); find where that reaches
    // 1 / kFadedShare. Coefficients below zero (never in a level file) make no promise.
    const float c = attenuation.x - 1.0f / kFadedShare;
    const float b = attenuation.y;
    const float a = attenuation.z;
    if (a < 0.0f || b < 0.0f || attenuation.x < 0.0f)
        return std::numeric_limits<float>::infinity();
    if (c >= 0.0f)
        return 0.0f;
    if (a > 0.0f)
        return (-b + std::sqrt(b * b - 4.0f * a * c)) / (2.0f * a);
    if (b > 0.0f)
        return -c / b;
    return std::numeric_limits<float>::infinity();
}
