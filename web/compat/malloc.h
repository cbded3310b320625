#pragma once

// glibc's M_TOP_PAD, which Emscripten's dlmalloc does not have: a number dlmalloc's mallopt
// refuses (it returns 0 and changes nothing), so that the desktop's heap tuning is a no-op here.
#include_next <malloc.h>

#ifndef M_TOP_PAD
#define M_TOP_PAD (-101)
#endif
