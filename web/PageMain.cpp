// The page's program: the game as the native one starts it, or, given "--script FILE
// [RECORDS]" (the page passes them for index.html?script=NAME), that kesto-script script, with
// best times and runs kept in RECORDS when given.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "app/AppContext.h"
#include "app/GameMenus.h"
#include "app/InputActions.h"
#include "app/MainLoop.h"
#include "app/Recording.h"
#include "app/StateLine.h"
#include "platform/Platform.h"
#include "tools/script/Script.h"
#include "tools/script/ScriptRunner.h"

namespace {

int playScript(const char* path, const char* records)
{
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "kesto-script: cannot open %s\n", path);
        return 2;
    }
    RunOptions options;
    if (records)
        options.recordsFolder = records;
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(file, commands, error, &options.notes)) {
        std::fprintf(stderr, "kesto-script: %s\n", error.c_str());
        return 2;
    }
    return runScript(commands, options);
}

bool playingGame = false;

void endGame()
{
    playingGame = false;
    shutDown();
}

} // namespace

// What the page asks of the game (web/index.html).
extern "C" {

// The page lost the focus or was hidden: the game pauses as when its window loses the focus.
EMSCRIPTEN_KEEPALIVE void kestoPageLeft()
{
    if (playingGame && appContext && appContext->window)
        focusCallback(appContext->window, 0);
}

// The game's state line, as a script's "state" prints it, for the page's own test.
EMSCRIPTEN_KEEPALIVE const char* kestoStateLine()
{
    static std::string line;
    line = playingGame ? stateLine(0) : "";
    return line.c_str();
}

} // extern "C"

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--script")
        return playScript(argv[2], argc >= 4 ? argv[3] : nullptr);

    // As app/main.cpp starts the game without options: on the title screen, the session kept in
    // memory as well (a best run is kept with its recording).
    startOnTitle = true;
    startRunRecording();
    if (startUp() != 0) {
        EM_ASM(if (Module.onGameEnded) Module.onGameEnded(1));
        return 1;
    }
    attachRecording(startOnTitle);
    playingGame = true;
    runLoop(runLoopPass, endGame);
    return 0;
}
