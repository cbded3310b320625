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

    // kesto [--record FILE] [--level NAME]. Anything else is ignored, as it always was.
    const char* recordPath = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--record") == 0)
            recordPath = argv[++i];
        else if (std::strcmp(argv[i], "--level") == 0)
            startLevel = argv[++i];
    }
    const bool recording = recordPath != nullptr;
    if (recording && !startRecording(recordPath))
        return 1;

    if (startUp() != 0)
        return 1;
    if (recording)
        attachRecording();
    runMainLoop();
    if (recording)
        finishRecording();
    shutDown();
    return 0;
}
