// The platform's runProgram, which the board's replays run in: the output kept, the environment
// given, and every limit ending the program (and what it started) in time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <signal.h>

#include "platform/ChildProcess.h"

namespace {

std::string outputPath()
{
    return (std::filesystem::path(::testing::TempDir()) /
            ("program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
        .string();
}

ProgramRun shell(const std::string& script)
{
    ProgramRun run;
    run.arguments = {"/bin/sh", "-c", script};
    run.folder = "/";
    run.environment = {"PATH=/usr/bin:/bin", "KESTO_TEST=given"};
    run.outputPath = outputPath();
    return run;
}

std::string readOutput()
{
    std::ifstream in(outputPath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(ProgramRun, ExitStatusOutputFolderAndEnvironment)
{
    const ProgramResult result = runProgram(shell("pwd; echo \"$KESTO_TEST\"; echo oops >&2; read x || echo no-input; exit 7"));
    EXPECT_EQ(result.end, ProgramEnd::Exited);
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(readOutput(), "/\ngiven\noops\nno-input\n");
    ProgramRun missing = shell("");
    missing.arguments = {"/nonexistent/kesto-script"};
    EXPECT_EQ(runProgram(missing).status, 127);
}

TEST(ProgramRun, WallClockLimitKillsTheProgramAndWhatItStarted)
{
    ProgramRun run = shell("sleep 60 & echo $!; wait");
    run.wallSeconds = 1;
    ProgramResult result;
    const double took = secondsOf([&] { result = runProgram(run); });
    EXPECT_EQ(result.end, ProgramEnd::OutOfTime);
    EXPECT_LT(took, 5.0);
    const std::string started = readOutput();
    ASSERT_FALSE(started.empty());
    const pid_t grandchild = static_cast<pid_t>(std::stol(started));
    // Reaped by init once killed: give it a moment, then it must be gone.
    for (int i = 0; i < 100 && kill(grandchild, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(kill(grandchild, 0), 0) << "the program's own child outlived the limit";
}

TEST(ProgramRun, ProcessorAndMemoryLimits)
{
    ProgramRun spin = shell("while :; do :; done");
    spin.cpuSeconds = 1;
    spin.wallSeconds = 30;
    ProgramResult result;
    const double took = secondsOf([&] { result = runProgram(spin); });
    EXPECT_EQ(result.end, ProgramEnd::OutOfTime);
    EXPECT_LT(took, 10.0);

    // Half a gigabyte in a program of 64 MiB of address space cannot be had.
    ProgramRun greedy = shell("exec python3 -c 'x = bytearray(512 << 20)'");
    greedy.memoryBytes = 64u << 20;
    greedy.wallSeconds = 30;
    result = runProgram(greedy);
    EXPECT_FALSE(result.end == ProgramEnd::Exited && result.status == 0);
    greedy.memoryBytes = 0;
    EXPECT_EQ(runProgram(greedy).status, 0);
}
