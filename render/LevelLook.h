#pragma once
// A level's sky, fog and water: what makes it look like a place and a time of day. The sky pass
// (effects/Sky) paints the dome and the water; the cel and outline programs fade far surfaces
// into the horizon's colour and colour what lies under the water, with the same numbers, so that
// the scenery meets the sky without a seam.

#include <glm/vec3.hpp>

class Shader;

struct LevelLook {
    glm::vec3 zenith{0.30f, 0.50f, 0.86f};  // the sky straight up
    glm::vec3 horizon{0.80f, 0.87f, 0.95f}; // the sky at the horizon, and the fog's colour
    float fogNear = 320.0f;                 // world units from the eye where the fog starts
    float fogFar = 950.0f;                  // where it is whole: nothing shows beyond it
    glm::vec3 water{0.16f, 0.36f, 0.52f};   // the water's surface at the ground's height
    glm::vec3 shade{0.88f, 0.92f, 1.0f};    // the light in the shade: the sky's, a cold blue by day
};

// The ground, where the water lies and where a rabbit that touches it has lost.
inline constexpr float kWaterLevel = 0.0f;

// The look as drawn with a camera that sees farPlane units: the fog whole before the far plane,
// so that nothing is cut off by it in plain view.
LevelLook withinSight(LevelLook look, float farPlane);

// Sets "fogColor", "fogRange" (near, far, the water's height), "waterColor" and "shadeColor" on
// program (and its variants), which it makes current.
void uploadLevelLook(Shader& program, const LevelLook& look);
