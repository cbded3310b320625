/*
 * Gives the box its first texture and switches its outline on.
 */
#include "game/Iceblock.h"

Iceblock::Iceblock() : BoxProp("LightmapCastle.dds", true) {}
