#pragma once
// A box prop drawn with the outline: the small steps and the platforms around the houses.

#include "game/BoxProp.h"

class Iceblock : public BoxProp {
public:
    Iceblock();
};
