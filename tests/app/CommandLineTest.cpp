/*
 * Checks how CommandLine::parse sorts words into options, operands and mistakes. Each test goes
 * through the parse helper, which runs a small made-up usage and captures both output streams, so
 * nothing reaches the real console. The status tells the outcomes apart: -1 to carry on, 0 when
 * help or the version was printed, 2 for a mistake.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BuildInfo.h"
#include "app/CommandLine.h"

namespace {

// One option takes an argument and one does not, so both kinds are covered. With maxOperands 0 the
// operand label is empty as well.
CommandUsage gameUsage(size_t maxOperands = 0)
{
    return {"kesto", maxOperands ? "[FILE]" : "", maxOperands, "A rabbit.",
            {{"--record", "FILE", "record the session"}, {"--watch", "", "watch"}},
            "  settings.ini\n      read\n"};
}

// Keeps the CommandLine itself, so a test can query options and operands after parsing.
struct Parsed {
    int status;
    std::string out;
    std::string err;
    CommandLine line;
};

// The program name is put in front as argv[0], so tests list only the words a player would type.
Parsed parse(std::vector<const char*> words, size_t maxOperands = 0)
{
    words.insert(words.begin(), "kesto");
    Parsed parsed{0, "", "", CommandLine(gameUsage(maxOperands))};
    std::ostringstream out;
    std::ostringstream err;
    parsed.status = parsed.line.parse(static_cast<int>(words.size()), words.data(), out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(CommandLine, NoArgumentsRuns)
{
    const Parsed p = parse({});
    EXPECT_EQ(p.status, -1);
    EXPECT_FALSE(p.line.given("--record"));
    EXPECT_EQ(p.line.value("--record"), "");
    EXPECT_EQ(p.out + p.err, "");
}

TEST(CommandLine, OptionArgumentsInBothForms)
{
    // The third case repeats --record with another option in between: "old.kesto" must give way to
    // "run.kesto".
    for (const auto& words : {std::vector<const char*>{"--record", "run.kesto"},
                              std::vector<const char*>{"--record=run.kesto"},
                              std::vector<const char*>{"--record", "old.kesto", "--watch", "--record", "run.kesto"}}) {
        const Parsed p = parse(words);
        EXPECT_EQ(p.status, -1) << p.err;
        EXPECT_TRUE(p.line.given("--record"));
        EXPECT_EQ(p.line.value("--record"), "run.kesto"); // the last one given wins
    }
    // An argument that looks like an option is still the argument.
    EXPECT_EQ(parse({"--record", "--watch"}).line.value("--record"), "--watch");
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndEndWithZero)
{
    const Parsed help = parse({"--record", "x", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 matches only at the start, so the usage line has to come first in the
    // output.
    EXPECT_EQ(help.out.rfind("Usage: kesto [OPTION]...\nA rabbit.\n", 0), 0u) << help.out;
    for (const char* text : {"--record FILE", "record the session", "--help", "--version", "Files:\n  settings.ini"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    const Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("kesto ") + kVersion + " (commit " + kBuildCommit + ")\n");
    EXPECT_NE(std::string(kVersion), "");
    // Even after something wrong: a player asking for help gets it.
    EXPECT_EQ(parse({"--bogus", "--help"}).status, 2);
    EXPECT_EQ(parse({"stray", "--help"}).status, 0);
}

TEST(CommandLine, MistakesGiveTheUsageOnStandardErrorAndStatusTwo)
{
    struct Case {
        std::vector<const char*> words;
        const char* says;
    };
    // For "--bogus=1" the message must name the option without its "=1" part.
    const Case cases[] = {
        {{"--bogus"}, "kesto: unknown option '--bogus'"},
        {{"-x"}, "kesto: unknown option '-x'"},
        {{"--bogus=1"}, "kesto: unknown option '--bogus'"},
        {{"--record"}, "kesto: option '--record' needs FILE"},
        {{"--watch=yes"}, "kesto: option '--watch' takes no argument"},
        {{"level1"}, "kesto: unexpected argument 'level1'"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.words);
        EXPECT_EQ(p.status, 2) << c.says;
        EXPECT_EQ(p.out, "");
        // The message has to come first, then an empty line, then the usage.
        EXPECT_EQ(p.err.rfind(std::string(c.says) + "\n\nUsage: kesto", 0), 0u) << p.err;
    }
}

TEST(CommandLine, OperandsUpToTheLimit)
{
    const Parsed one = parse({"--watch", "run.kesto"}, 1);
    EXPECT_EQ(one.status, -1);
    EXPECT_EQ(one.line.operands(), std::vector<std::string>{"run.kesto"});
    EXPECT_TRUE(one.line.given("--watch"));
    // The operand label appears in the usage line only because this usage allows an operand.
    EXPECT_NE(one.line.help().find("Usage: kesto [OPTION]... [FILE]\n"), std::string::npos);

    // "-" is standard input; after "--" everything is an operand.
    EXPECT_EQ(parse({"-"}, 1).line.operands(), std::vector<std::string>{"-"});
    const Parsed dashed = parse({"--", "--watch"}, 1);
    EXPECT_EQ(dashed.status, -1);
    EXPECT_FALSE(dashed.line.given("--watch"));
    EXPECT_EQ(dashed.line.operands(), std::vector<std::string>{"--watch"});

    // Two operands against a limit of 1. With a limit of 0 the wording differs: "unexpected
    // argument", as tested above.
    const Parsed two = parse({"a.kesto", "b.kesto"}, 1);
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.err.rfind("kesto: too many arguments\n", 0), 0u);
}

} // namespace
