#pragma once

// What the game takes from glibc and libstdc++ that Emscripten's musl and libc++ lack, with the
// same behaviour; included ahead of every C++ source of the browser build.
#include "FloatFromChars.h"
#include "GlibcRandomNames.h"

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general)
{
    return floatFromChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general)
{
    return doubleFromChars(first, last, value);
}
// Only the fixed format: the one the game writes numbers in.
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format)
{
    if (format != chars_format::fixed)
        return {first, errc::invalid_argument};
    return floatToCharsFixed(first, last, value);
}
} // namespace std
