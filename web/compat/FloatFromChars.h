#pragma once

// std::from_chars for a float, which libc++ 14 (Emscripten's) lacks: the general format only, no
// leading space, no '+', no hexadecimal, as the standard has it; correctly rounded, as strtof is.
#include <charconv>

std::from_chars_result floatFromChars(const char* first, const char* last, float& value);
