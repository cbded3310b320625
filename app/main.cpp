#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "app/MainLoop.h"
#include "app/Recording.h"

int main(int argc, char** argv)
{
    // glibc trims the heap top eagerly; the GL driver's per-frame allocations then turn into
    // thousands of brk calls a frame. A generous threshold and pad keep the heap steady.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);

    // The one option: kesto --record FILE. Anything else is ignored, as it always was.
    const bool recording = argc == 3 && std::strcmp(argv[1], "--record") == 0;
    if (recording && !startRecording(argv[2]))
        return 1;

    // The session is kept in memory as well: a best run is kept with its recording.
    startRunRecording();
    if (startUp() != 0)
        return 1;
    attachRecording();
    runMainLoop();
    if (recording)
        finishRecording();
    shutDown();
    return 0;
}
