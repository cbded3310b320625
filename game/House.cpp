/*
 * Hands ModelProp the house's model file and its box's half extents.
 */
#include "game/House.h"

House::House() : ModelProp("assets/models/house.dae", kHouseHalfExtents) {}
