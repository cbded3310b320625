#pragma once
// The lamp: a light at a point, fading with distance. Uploaded as element 0 of the "pl_" arrays.

#include <glm/vec3.hpp>

class Shader;

class PointLight {
public:
    glm::vec3 position;
    glm::vec3 color;
    glm::vec3 attenuation; // constant, linear, quadratic

    PointLight(const glm::vec3& position, const glm::vec3& color, const glm::vec3& attenuation);

    // Makes the program current; sets "pl_position[0]", "pl_color[0]", "pl_attenuation[0]".
    void uploadData(Shader& shader) const;
};
