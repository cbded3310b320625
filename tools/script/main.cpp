// kesto-script: the real game, driven by a script (see tools/README.md).
//   kesto-script [--watch] [--records DIR] [FILE]
//       reads the script from FILE, or from standard input without one; --watch paces the passes
//       to the script's frame times; --records keeps best times and runs in DIR (a script keeps
//       none otherwise, and never touches the player's own).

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
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--watch") == 0) {
            options.watch = true;
        } else if (std::strcmp(argv[first], "--records") == 0 && first + 1 < argc && argv[first + 1][0] != '\0') {
            options.recordsFolder = argv[++first];
        } else {
            break;
        }
    }
    if (argc - first > 1 || (first < argc && std::strncmp(argv[first], "--", 2) == 0)) {
        std::fprintf(stderr, "usage: kesto-script [--watch] [--records DIR] [FILE]\n");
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
