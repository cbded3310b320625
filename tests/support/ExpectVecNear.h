#pragma once
// A vector equal to another within a tolerance, component by component (each failure names its axis).

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

inline void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}
