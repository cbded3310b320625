#include <malloc.h>

#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/GameMenus.h"
#include "app/MainLoop.h"
#include "app/Recording.h"
#include "platform/Platform.h"
#include "records/TimeTrial.h"
#include "render/Trace.h"

namespace {

bool recording = false;

// After the last pass of the loop: the recording closed, then everything shut down.
void endGame()
{
    if (recording)
        finishRecording();
    shutDown();
}

} // namespace

int main(int argc, char** argv)
{
    // glibc trims the heap top eagerly; the GL driver's per-frame allocations then turn into
    // thousands of brk calls a frame. A generous threshold and pad keep the heap steady.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    prepareStandardStreams();

    CommandLine commandLine({"kesto", "", 0, "Kesto: a rabbit in a snowy village brings Santa his hat.",
                             {{"--record", "FILE", "play and write the session to FILE, to replay with kesto-script"},
                              {"--level", "NAME", "start with level NAME: a name in the data folder's levels/ or a path"},
                              {"--debug", "", "list the developer's keys and show the frame rate, as [debug] tools = true"},
                              {"--verbose", "", "print the traces of loading (geometry, model nodes, textures) too"},
                              {"--watch", "FILE", "watch the run in FILE (a best run the game kept, an author run) on its level"},
                              {"--headless", "", "no window: draw into an OpenGL context of its own (also without a display)"}},
                             gameFilesHelp() + "  FILE of --record\n      written there, relative to the working directory\n"});
    if (const int status = commandLine.parse(argc, argv); status >= 0)
        return status;

    if (commandLine.given("--level"))
        startLevel = commandLine.value("--level");
    recording = commandLine.given("--record");
    startHeadless = commandLine.given("--headless");
    // Standard output is for warnings, errors and the lines scripts read, unless asked for more.
    traceOutput = commandLine.given("--verbose");
    context.debugTools = commandLine.given("--debug");
    const std::string watched = commandLine.given("--watch") ? commandLine.value("--watch") : "";
    if (!watched.empty()) {
        startLevel = levelOfRunFile(watched);
        if (startLevel.empty())
            return 1;
    }
    // A recording replays from the level's start, as kesto-script starts.
    startOnTitle = !commandLine.given("--level") && !recording && watched.empty();
    if (recording && !startRecording(commandLine.value("--record")))
        return 1;

    // The session is kept in memory as well: a best run is kept with its recording.
    startRunRecording();
    if (startUp() != 0)
        return 1;
    attachRecording(startOnTitle);
    if (!watched.empty() && !watchRunFile(watched)) {
        shutDown();
        return 1;
    }
    runLoop(runLoopPass, endGame);
    return 0;
}
