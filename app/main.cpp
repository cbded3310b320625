#include <malloc.h>

#include "app/MainLoop.h"

int main()
{
    // glibc trims the heap top eagerly; the GL driver's per-frame allocations then turn into
    // thousands of brk calls a frame. A generous threshold and pad keep the heap steady.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);

    if (startUp() != 0)
        return 1;
    runMainLoop();
    shutDown();
    return 0;
}
