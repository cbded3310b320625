#pragma once

// glibc's reentrant random(): the additive feedback generator the snow's seeds come from, so that
// the browser, whose musl lacks it, draws the same flakes as the native game.
#include <cstddef>
#include <cstdint>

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
