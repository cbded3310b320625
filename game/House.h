#pragma once
// A village house: its model over one invisible static box of 8.2 x 12 x 8.2.

#include "game/ModelProp.h"

class House : public ModelProp {
public:
    House();
};

inline constexpr glm::vec3 kHouseHalfExtents{4.1f, 6.0f, 4.1f};
