/*
 * A BoxProp with its texture and outline choice fixed.
 */
#include "game/SolidBox.h"

SolidBox::SolidBox() : BoxProp("wood_snow_texture.dds", false) {}
