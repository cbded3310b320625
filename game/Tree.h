#pragma once
// A tree: its model over one invisible static box of 15 x 28 x 15.

#include "game/ModelProp.h"
#include "game/SolidShapes.h"

class Tree : public ModelProp {
public:
    Tree();
};
