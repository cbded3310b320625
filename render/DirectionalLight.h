#pragma once
// The sun: a light that travels in one direction. Uploaded as element 0 of the "dl_" arrays.

#include <glm/vec3.hpp>

class Shader;

class DirectionalLight {
public:
    glm::vec3 direction; // in which the light travels, world space, not normalised here
    glm::vec3 color;

    DirectionalLight(const glm::vec3& direction, const glm::vec3& color);

    // Makes the program current; sets "dl_direction[0]" then "dl_color[0]".
    void uploadData(Shader& shader) const;
};
