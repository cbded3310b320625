#pragma once

// glibc's heap tuning, which Windows' heap does not have: main's mallopt calls change nothing here.
#include_next <malloc.h>

#define M_TRIM_THRESHOLD (-1)
#define M_TOP_PAD (-2)
inline int mallopt(int, int)
{
    return 0;
}
