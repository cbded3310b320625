/*
 * Sorts the words of a command line into options and operands by looking each one up in the
 * program's option table, and writes the help text from that same table. parse() fills given_ and
 * operands_, which the lookups read afterwards, so before it runs they find nothing. A mistake
 * stops the parse at once with status 2. gameFilesHelp() stands apart: it builds text in the
 * layout that help() prints under "Files:".
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <sstream>

#include "app/BuildInfo.h"
#include "files/UserFolders.h"
#include "render/DataPaths.h"

namespace {

const CommandOption kHelpOption{"--help", "", "print this help and exit"};
const CommandOption kVersionOption{"--version", "", "print the version and build commit and exit"};

} // namespace

CommandLine::CommandLine(CommandUsage usage) : usage_(std::move(usage))
{
    // Added after the program's own rows, so find() accepts them like any other option and the
    // help lists them last.
    usage_.options.push_back(kHelpOption);
    usage_.options.push_back(kVersionOption);
}

const CommandOption* CommandLine::find(const std::string& name) const
{
    for (const CommandOption& option : usage_.options) {
        if (option.name == name)
            return &option;
    }
    // A match points into usage_.options, which nothing changes after the constructor; adding rows
    // later could leave such a pointer dangling.
    return nullptr;
}

int CommandLine::mistake(const std::string& what, std::ostream& err) const
{
    err << usage_.program << ": " << what << "\n\n" << help() << std::flush;
    return 2;
}

int CommandLine::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    given_.clear();
    operands_.clear();
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // "-" alone is an operand (standard input, by the usual convention).
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            operands_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" splits: "--record=a=b" gives the name "--record" and the argument
        // "a=b". Without one, equals is npos and substr() takes the whole word.
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const CommandOption* option = find(name);
        if (!option)
            return mistake("unknown option '" + name + "'", err);
        std::string argument;
        if (option->argument.empty()) {
            if (equals != std::string::npos)
                return mistake("option '" + name + "' takes no argument", err);
        } else if (equals != std::string::npos) {
            // "--record=" is accepted with an empty argument; value() then returns the same "" as
            // for an option not given, and only given() tells them apart.
            argument = word.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like, a leading "-" included, and ++i keeps
            // the loop from reading it again.
            argument = argv[++i];
        } else {
            return mistake("option '" + name + "' needs " + option->argument, err);
        }
        // Repeats are kept in the order given, which value() relies on.
        given_.emplace_back(name, argument);
    }
    // --help and --version win over everything else, wherever they stand.
    if (given(kHelpOption.name)) {
        out << help() << std::flush;
        return 0;
    }
    if (given(kVersionOption.name)) {
        out << versionLine() << std::flush;
        return 0;
    }
    // Checked after --help and --version, so surplus operands do not stop those. With maxOperands
    // 0, getting past this test means at least one operand, so front() has one to name.
    if (operands_.size() > usage_.maxOperands)
        return mistake(usage_.maxOperands == 0 ? "unexpected argument '" + operands_.front() + "'"
                                               : "too many arguments",
                       err);
    return -1;
}

bool CommandLine::given(const std::string& name) const
{
    return std::any_of(given_.begin(), given_.end(), [&](const auto& entry) { return entry.first == name; });
}

std::string CommandLine::value(const std::string& name) const
{
    // The last one given wins, as with most programs.
    for (auto entry = given_.rbegin(); entry != given_.rend(); ++entry) {
        if (entry->first == name)
            return entry->second;
    }
    return "";
}

std::string CommandLine::help() const
{
    std::ostringstream text;
    text << "Usage: " << usage_.program << " [OPTION]...";
    if (!usage_.operands.empty())
        text << " " << usage_.operands;
    text << "\n" << usage_.summary << "\n\nOptions:\n";
    // The widest left column, counting the space before an argument: "--record FILE" is 8 + 1 + 4
    // = 13, against 9 for "--version". Padding to the maximum never cuts a row.
    size_t width = 0;
    for (const CommandOption& option : usage_.options)
        width = std::max(width, option.name.size() + (option.argument.empty() ? 0 : option.argument.size() + 1));
    for (const CommandOption& option : usage_.options) {
        std::string left = option.name + (option.argument.empty() ? "" : " " + option.argument);
        left.resize(width, ' ');
        text << "  " << left << "  " << option.help << "\n";
    }
    if (!usage_.files.empty())
        text << "\nFiles:\n" << usage_.files;
    return text.str();
}

std::string CommandLine::versionLine() const
{
    return usage_.program + " " + kVersion + " (commit " + kBuildCommit + ")\n";
}

std::string gameFilesHelp()
{
    const DataPaths data = DataPaths::forRunningProgram();
    const std::string userSettings = userSettingsPath();
    std::ostringstream text;
    text << "  " << data.resolve("assets/") << "\n"
         << "      the game's data (shaders, models, textures, sounds, font, default settings):\n"
         << "      ./assets/ when the working directory has it, else PREFIX/share/games/kesto/; never written\n"
         << "  " << (userSettings.empty() ? "$XDG_CONFIG_HOME/kesto/settings.ini" : userSettings) << "\n"
         << "      your settings ($XDG_CONFIG_HOME, default ~/.config); read instead of the data\n"
         << "      folder's settings.ini when it exists (copy that one to start from)\n"
         << "  ./gamecontrollerdb.txt\n"
         << "      extra gamepad mappings, read from the working directory when present\n";
    return text.str();
}
