// kesto-script: the real game, driven by a script (see tools/README.md).
//   kesto-script [--watch] [--records DIR] [--headless] [FILE]
//       reads the script from FILE, or from standard input without one (or with "-"); --watch
//       paces the passes to the script's frame times; --records keeps best times and runs in DIR
//       (a script keeps none otherwise, and never touches the player's own).
//       --headless plays without a window (as it does where no display is set).

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "platform/Platform.h"
#include "tools/script/Script.h"
#include "tools/script/ScriptRunner.h"

int main(int argc, char** argv)
{
    prepareStandardStreams();
    CommandLine commandLine({"kesto-script", "[FILE]", 1,
                             "Runs Kesto driven by the script in FILE (or standard input): tests, recordings, pictures.",
                             {{"--watch", "", "hold each loop pass to the script's frame time, to watch a recording"},
                              {"--records", "DIR", "keep best times and best runs in DIR (none are kept otherwise)"},
                              {"--headless", "", "no window: draw into an OpenGL context of its own (also without a display)"}},
                             gameFilesHelp()});
    if (const int status = commandLine.parse(argc, argv); status >= 0)
        return status;

    RunOptions options;
    options.watch = commandLine.given("--watch");
    options.headless = commandLine.given("--headless");
    if (commandLine.given("--records")) {
        options.recordsFolder = commandLine.value("--records");
        if (options.recordsFolder.empty()) {
            std::fprintf(stderr, "kesto-script: --records needs a folder\n");
            return 2;
        }
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    bool parsed = false;
    const bool fromFile = !commandLine.operands().empty() && commandLine.operands().front() != "-";
    if (fromFile) {
        const std::string& path = commandLine.operands().front();
        std::ifstream file(path);
        if (!file) {
            std::fprintf(stderr, "kesto-script: cannot open %s\n", path.c_str());
            return 2;
        }
        parsed = parseScript(file, commands, error, &options.notes);
    } else {
        parsed = parseScript(std::cin, commands, error, &options.notes);
    }
    if (!parsed) {
        std::fprintf(stderr, "kesto-script: %s\n", error.c_str());
        return 2;
    }
    return runScript(commands, options);
}
