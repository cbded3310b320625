// kesto-script: the real game, driven by a script (see tools/README.md).
//   kesto-script [--watch] [FILE]   reads the script from FILE, or from standard input without one;
//                                   --watch paces the passes to the script's frame times.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/script/Script.h"
#include "tools/script/ScriptRunner.h"

int main(int argc, char** argv)
{
    RunOptions options;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--watch") == 0) {
        options.watch = true;
        first = 2;
    }
    if (argc - first > 1) {
        std::fprintf(stderr, "usage: kesto-script [--watch] [FILE]\n");
        return 2;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    bool parsed = false;
    if (argc - first == 1) {
        std::ifstream file(argv[first]);
        if (!file) {
            std::fprintf(stderr, "kesto-script: cannot open %s\n", argv[first]);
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
