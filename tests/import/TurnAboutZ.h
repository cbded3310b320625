#pragma once
// Turns of hand-built bones about the z axis, for the animation tests.

#include <glm/gtc/quaternion.hpp>

constexpr float kHalfPi = 1.5707964f;

inline glm::quat aboutZ(float angle)
{
    return glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
}
