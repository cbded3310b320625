// kesto-script: the real game, driven by a script (see tools/README.md).
//   kesto-script [FILE]   reads the script from FILE, or from standard input without one.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/script/Script.h"
#include "tools/script/ScriptRunner.h"

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: kesto-script [FILE]\n");
        return 2;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    bool parsed = false;
    if (argc == 2) {
        std::ifstream file(argv[1]);
        if (!file) {
            std::fprintf(stderr, "kesto-script: cannot open %s\n", argv[1]);
            return 2;
        }
        parsed = parseScript(file, commands, error);
    } else {
        parsed = parseScript(std::cin, commands, error);
    }
    if (!parsed) {
        std::fprintf(stderr, "kesto-script: %s\n", error.c_str());
        return 2;
    }
    return runScript(commands);
}
