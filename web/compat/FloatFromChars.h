#pragma once

// std::from_chars for a float and a double, which libc++ 14 (Emscripten's) lacks: the general
// format only, no leading space, no '+', no hexadecimal, as the standard has it; correctly
// rounded, as strtof and strtod are.
#include <charconv>

std::from_chars_result floatFromChars(const char* first, const char* last, float& value);
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value);

// std::to_chars for a float in the fixed format, which libc++ 14 lacks too: the fewest fractional
// digits that read back as the same float, as the standard's shortest form has it (exact for the
// numbers a level holds; past 2^24 the integer digits are the float's exact ones).
std::to_chars_result floatToCharsFixed(char* first, char* last, float value);
