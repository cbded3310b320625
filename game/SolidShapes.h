#pragma once
// The solid boxes of the props and the hat's touch box, as half extents around the object's
// position: the props build their physics boxes from them, and the level reader checks a plan
// against them before anything is built.

#include <glm/vec3.hpp>

inline constexpr glm::vec3 kHouseHalfExtents{4.1f, 6.0f, 4.1f};
inline constexpr glm::vec3 kTreeHalfExtents{7.5f, 14.0f, 7.5f};
// The castle's platform is 43 x 3 x 43, its tower 15 x 35 x 15, both centred on its position.
inline constexpr glm::vec3 kCastlePlatformHalfExtents{21.5f, 1.5f, 21.5f};
inline constexpr glm::vec3 kCastleTowerHalfExtents{7.5f, 17.5f, 7.5f};
inline constexpr glm::vec3 kSantahatHalfExtents{0.5f, 0.5f, 0.5f};
