#pragma once
// The lamp: a light at a point, fading with distance. Uploaded as element 0 of the "pl_" arrays.

#include <glm/vec3.hpp>

class Shader;

// The share of its colour the lamp adds beyond its reach: under 1/30, with a margin for the pixels
// beside a triangle that its derivatives are taken from.
inline constexpr float kFadedShare = 1.0f / 40.0f;

class PointLight {
public:
    glm::vec3 position;
    glm::vec3 color;
    glm::vec3 attenuation; // constant, linear, quadratic

    PointLight(const glm::vec3& position, const glm::vec3& color, const glm::vec3& attenuation);

    // How far the light still counts: beyond this distance it is at most kFadedShare of its colour,
    // which the cel bands round to nothing (their first step is at 0.1, smoothed over at most the
    // light's own change across a pixel, and a light that never exceeds 1/30 changes by at most
    // twice that across one). Infinity when the attenuation does not grow with distance.
    float reach() const;

    // Makes the program current; sets "pl_position[0]", "pl_color[0]", "pl_attenuation[0]".
    void uploadData(Shader& shader) const;
};
