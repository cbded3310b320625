#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <new>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

// How a child ends when an allocation fails: code that catches std::bad_alloc would return
// cleanly, and the game would then repeat the whole costly work without a limit.
constexpr int kOutOfMemoryStatus = 3;

ChildEnd endOf(int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return ChildEnd::Finished;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus)
        return ChildEnd::OutOfMemory;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return ChildEnd::OutOfTime;
    return ChildEnd::Crashed;
}

// The child's address space so far: it inherits the parent's (the GL driver's too, or a
// sanitizer's reservations), and the budget comes on top of that.
rlim_t addressSpaceInUse()
{
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

rlim_t cpuSecondsUsed()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return static_cast<rlim_t>(std::ceil(seconds));
}

// Raises only the soft limit, so that a child can give every job a fresh budget.
void setSoftLimit(int resource, rlim_t value)
{
    rlimit limit {};
    if (getrlimit(resource, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? value : std::min(value, limit.rlim_max);
    setrlimit(resource, &limit);
}

// Before each job: past the processor time the kernel ends the child with SIGXCPU; past the memory
// an allocation fails and the child ends with kOutOfMemoryStatus.
void limitThisChild(const ChildLimits& limits)
{
    setSoftLimit(RLIMIT_CPU, cpuSecondsUsed() + limits.cpuSeconds);
    setSoftLimit(RLIMIT_AS, addressSpaceInUse() + static_cast<rlim_t>(limits.memoryBytes));
    std::set_new_handler([] { _exit(kOutOfMemoryStatus); });
}

// A child works for the game that started it only: when the game ends first (a fatal error at
// start-up, or a kill), the child ends with it instead of working on for nobody.
void endWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
}

} // namespace

bool startChild(unsigned count, void (*job)(unsigned index, void* context), void* context,
                const ChildLimits& limits, Child& child)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t parent = getpid();
    const pid_t process = fork();
    if (process < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (process == 0) {
        // Only the job runs here: no GL, no stdio, and _exit skips every destructor.
        endWithParent(parent);
        close(ends[0]);
        for (unsigned i = 0; i < count; ++i) {
            limitThisChild(limits);
            job(i, context);
            if (write(ends[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                _exit(1);
        }
        _exit(0);
    }
    close(ends[1]);
    child.process = process;
    child.reports = ends[0];
    return true;
}

bool nextChildReport(Child& child, unsigned& index)
{
    if (child.reports < 0)
        return false;
    for (;;) {
        const ssize_t got = read(child.reports, &index, sizeof index);
        if (got < 0 && errno == EINTR)
            continue;
        return got == static_cast<ssize_t>(sizeof index);
    }
}

ChildEnd awaitChild(Child& child)
{
    if (child.reports >= 0)
        close(child.reports);
    int status = 0;
    ChildEnd end = ChildEnd::Crashed;
    while (child.process >= 0) {
        if (waitpid(child.process, &status, 0) >= 0) {
            end = endOf(status);
            break;
        }
        if (errno != EINTR)
            break;
    }
    child = Child{};
    return end;
}

namespace {

// How often a waiting board looks whether its replay ended: short beside a replay's seconds.
constexpr long kProgramPollNanoseconds = 5'000'000;

std::vector<char*> pointersTo(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void setHardLimit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit limit {soft, hard};
    setrlimit(resource, &limit);
}

// In the forked child, before exec: only async-signal-safe calls (the parent has threads).
[[noreturn]] void execProgram(const ProgramRun& run, char* const* arguments, char* const* environment,
                              int output, int lastDescriptor)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || output < 0 || chdir(run.folder.c_str()) != 0)
        _exit(127);
    dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    for (int descriptor = 3; descriptor <= lastDescriptor; ++descriptor)
        close(descriptor);
    // The soft limit sends SIGXCPU; the hard one, a second on, kills a program that ignores it.
    if (run.cpuSeconds > 0)
        setHardLimit(RLIMIT_CPU, run.cpuSeconds, run.cpuSeconds + 1);
    if (run.memoryBytes > 0)
        setHardLimit(RLIMIT_AS, run.memoryBytes, run.memoryBytes);
    execve(arguments[0], arguments, environment);
    _exit(127);
}

ProgramResult resultOf(int status, bool killedLate)
{
    if (killedLate)
        return {ProgramEnd::OutOfTime, -1};
    if (WIFEXITED(status))
        return {ProgramEnd::Exited, WEXITSTATUS(status)};
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return {ProgramEnd::OutOfTime, -1}; // SIGKILL here: the hard processor limit
    return {ProgramEnd::Crashed, -1};
}

} // namespace

ProgramResult runProgram(const ProgramRun& run)
{
    if (run.arguments.empty())
        return {};
    std::vector<char*> arguments = pointersTo(run.arguments);
    std::vector<char*> environment = pointersTo(run.environment);
    const int output = open(run.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        return {};
    rlimit files {};
    const int lastDescriptor =
        getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
            ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536)) : 4096;
    const pid_t process = fork();
    if (process == 0)
        execProgram(run, arguments.data(), environment.data(), output, lastDescriptor);
    close(output);
    if (process < 0)
        return {};
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    int status = 0;
    bool killedLate = false;
    for (;;) {
        const pid_t ended = waitpid(process, &status, WNOHANG);
        if (ended == process)
            break;
        if (ended < 0 && errno != EINTR)
            return {ProgramEnd::Crashed, -1};
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (!killedLate && run.wallSeconds > 0 && now.tv_sec - start.tv_sec >= static_cast<long>(run.wallSeconds)) {
            kill(-process, SIGKILL);
            kill(process, SIGKILL);
            killedLate = true;
        }
        const timespec pause {0, kProgramPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
    // Whatever it started (the model check's child) ends with it.
    kill(-process, SIGKILL);
    return resultOf(status, killedLate);
}
