#pragma once

// glibc's reentrant random(): the additive feedback generator the snow's seeds come from, so that
// the browser, whose musl lacks it, draws the same flakes as the native game. Under names of its
// own, so that it can be held against glibc's; LibraryGaps.h gives it glibc's names in the browser.
#include <cstddef>
#include <cstdint>

// The layout of glibc's struct random_data.
struct GlibcRandomState {
    std::int32_t* fptr;
    std::int32_t* rptr;
    std::int32_t* state;
    int rand_type;
    int rand_deg;
    int rand_sep;
    std::int32_t* end_ptr;
};
int glibcInitstateR(unsigned int seed, char* stateBuffer, std::size_t size, GlibcRandomState* data);
int glibcSrandomR(unsigned int seed, GlibcRandomState* data);
int glibcRandomR(GlibcRandomState* data, std::int32_t* result);
