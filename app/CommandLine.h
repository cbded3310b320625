#pragma once
// A program's command line: its options as a table, one row each, with --help and --version
// built in. Options are long ("--record FILE" or "--record=FILE"); operands (if the program
// takes any) come after them or after "--".

#include <iostream>
#include <string>
#include <vector>

struct CommandOption {
    std::string name;     // "--record"
    std::string argument; // what it takes, for the help ("FILE"); "" for a switch
    std::string help;     // one line
};

struct CommandUsage {
    std::string program;   // "kesto"
    std::string operands;  // for the usage line ("[FILE]"); "" when it takes none
    size_t maxOperands = 0;
    std::string summary;   // one line under the usage line
    std::vector<CommandOption> options;
    std::string files;     // the files the program reads and writes, as lines for the help
};

class CommandLine {
public:
    explicit CommandLine(CommandUsage usage);

    // Reads argv[1] to argv[argc - 1]. Returns -1 when the program should go on; otherwise the
    // status to end with: 0 after --help or --version (printed on out), 2 after a mistake (what
    // is wrong, then the usage, on err).
    int parse(int argc, const char* const* argv, std::ostream& out = std::cout, std::ostream& err = std::cerr);

    bool given(const std::string& name) const;
    // The argument of an option that takes one; "" when it was not given.
    std::string value(const std::string& name) const;
    const std::vector<std::string>& operands() const { return operands_; }

    std::string help() const;
    std::string versionLine() const;

private:
    const CommandOption* find(const std::string& name) const;
    int mistake(const std::string& what, std::ostream& err) const;

    CommandUsage usage_;
    std::vector<std::pair<std::string, std::string>> given_; // name, argument
    std::vector<std::string> operands_;
};

// The "files" part of the help of the game's programs: where this installation reads its data and
// settings, and where the player's files go.
std::string gameFilesHelp();
