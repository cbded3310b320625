#pragma once
// A child process that does risky work for the game within limits of processor time and memory
// (the model importer's first look at a file, render/ImportCheck.h), so that a crash, a hang or a
// runaway allocation there costs the child and not the game. PosixChildProcess.cpp forks; a
// platform that does not (vetsModelsInChild() false) never starts one.

#include <cstddef>
#include <string>
#include <vector>

// How a child ended.
enum class ChildEnd {
    Finished,    // every job returned
    Crashed,     // died of anything else (a signal, an exit of its own)
    OutOfTime,   // past its processor time
    OutOfMemory, // an allocation failed past its memory
};

struct ChildLimits {
    unsigned cpuSeconds = 0;
    std::size_t memoryBytes = 0; // on top of what the child inherits
};

// A child running jobs 0 .. count-1 in order, under fresh limits before each, reporting each that
// returned. It ends with the game that started it.
struct Child {
    int process = -1;
    int reports = -1; // where the finished jobs' numbers come from
};

// Starts the child: job(i, context) for each i. False when no child could be started.
bool startChild(unsigned count, void (*job)(unsigned index, void* context), void* context,
                const ChildLimits& limits, Child& child);

// Waits for the child's next report: the number of the job that returned, or false once it reports
// no more (it finished, or died).
bool nextChildReport(Child& child, unsigned& index);

// Waits for the child to end, and lets go of it.
ChildEnd awaitChild(Child& child);

// Another program run to its end within limits (the times board's replays): its standard output
// and error go to a file, its standard input is empty, and past its wall-clock time it is killed
// with every process it started.
struct ProgramRun {
    std::vector<std::string> arguments; // the program's path first
    std::string folder;                 // its working folder
    std::vector<std::string> environment; // NAME=VALUE: the whole of its environment
    std::string outputPath;
    unsigned cpuSeconds = 0;      // 0: no limit
    std::size_t memoryBytes = 0;  // its address space; 0: no limit (a sanitizer's build needs none)
    unsigned wallSeconds = 0;     // 0: no limit
};

enum class ProgramEnd {
    Exited,     // it ended by itself; status holds its exit status
    Crashed,    // a signal ended it (an allocation past its memory often ends so)
    OutOfTime,  // past its processor or wall-clock time
    NotStarted, // no process could be started (or the platform starts none)
};

struct ProgramResult {
    ProgramEnd end = ProgramEnd::NotStarted;
    int status = -1;
};

// Runs the program and waits for it (the calling thread only).
ProgramResult runProgram(const ProgramRun& run);
