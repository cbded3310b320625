#pragma once
// A tree: its model over one invisible static box of 15 x 28 x 15.

#include "game/ModelProp.h"

class Tree : public ModelProp {
public:
    Tree();
};

inline constexpr glm::vec3 kTreeHalfExtents{7.5f, 14.0f, 7.5f};
