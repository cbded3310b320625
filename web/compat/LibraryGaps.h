#pragma once

// What the game takes from glibc and libstdc++ that Emscripten's musl and libc++ lack, with the
// same behaviour; included ahead of every C++ source of the browser build.
#include "FloatFromChars.h"
#include "GlibcRandom.h"

// glibc's names, as the game calls them.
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

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general)
{
    return floatFromChars(first, last, value);
}
} // namespace std
