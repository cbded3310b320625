#pragma once
// A box prop drawn without the outline: the large ground tiles of the village.

#include "game/BoxProp.h"

class SolidBox : public BoxProp {
public:
    SolidBox();
};
