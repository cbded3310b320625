#pragma once
// A village house: its model over one invisible static box of 8.2 x 12 x 8.2.

#include "game/ModelProp.h"
#include "game/SolidShapes.h"

class House : public ModelProp {
public:
    House();
};
