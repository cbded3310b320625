#pragma once

// std::from_chars for a float and a double, which libc++ 14 (Emscripten's) lacks: the general
// format only, no leading space, no '+', no hexadecimal, as the standard has it; correctly
// rounded, as strtof and strtod are.
#include <charconv>

std::from_chars_result floatFromChars(const char* first, const char* last, float& value);
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value);
