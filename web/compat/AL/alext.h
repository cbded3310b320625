#pragma once

// The part of OpenAL Soft's extension header the game names. Emscripten's OpenAL offers none of
// these extensions, so the game's checks find them absent and it goes on without them.
#include <AL/alc.h>

#include <stdint.h>

typedef int64_t ALCint64SOFT;
typedef void (*LPALCGETINTEGER64VSOFT)(ALCdevice* device, ALCenum pname, ALsizei size,
                                       ALCint64SOFT* values);
#define ALC_DEVICE_CLOCK_SOFT 0x1600
