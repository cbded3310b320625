#pragma once

// glibc's reentrant random() under glibc's own names, as the game calls them, for the builds whose
// C library lacks it (the browser's musl, Windows' MinGW-w64).
#include "GlibcRandom.h"

struct random_data : GlibcRandomState {};
inline int initstate_r(unsigned int seed, char* stateBuffer, std::size_t size, random_data* data)
{
    return glibcInitstateR(seed, stateBuffer, size, data);
}
inline int srandom_r(unsigned int seed, random_data* data)
{
    return glibcSrandomR(seed, data);
}
inline int random_r(random_data* data, std::int32_t* result)
{
    return glibcRandomR(data, result);
}

