#pragma once

// What the game takes from glibc and libstdc++ that Emscripten's musl and libc++ lack, with the
// same behaviour; included ahead of every source of the browser build.
#include <charconv>
#include <cstdint>
#include <system_error>

// glibc's reentrant random(): the additive feedback generator the snow's seeds come from, so the
// browser draws the same flakes.
struct random_data {
    std::int32_t* fptr;
    std::int32_t* rptr;
    std::int32_t* state;
    int rand_type;
    int rand_deg;
    int rand_sep;
    std::int32_t* end_ptr;
};
int initstate_r(unsigned int seed, char* stateBuffer, std::size_t size, random_data* data);
int srandom_r(unsigned int seed, random_data* data);
int random_r(random_data* data, std::int32_t* result);

// libc++ 14 has no floating-point from_chars yet. The general format only: no leading space, no
// '+', no hexadecimal, as the standard's; correctly rounded, as strtof is.
namespace std {
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
}
