// kesto-bench: runs the real game through the kesto-script runner with a fixed scripted workload,
// times every loop pass on the wall clock, then draws a reference scene of the same shape, and
// reports frame and phase times, start-up time, snowball-throw frames and the ratios to targets.
//
//   kesto-bench [--quick] [--sync=finish|none] [--json FILE] [--log FILE] [--reference-frames N]
//               [--reference-shot FILE] [--print-script]
//
// The game's own clock is the script's fixed frame time, so the workload is the same every run.
// With --sync=finish (the default) every drawing phase ends with glFinish, so that its GL work is
// counted in it rather than at the next swap; --sync=none shows submission times only (the GL
// work then lands in the swap). The game's standard output goes to the log file.
// Without a display it runs itself under xvfb-run.

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/FrameProfile.h"
#include "app/MainLoop.h"
#include "bench/BenchReport.h"
#include "bench/ReferenceScene.h"
#include "bench/Workload.h"
#include "game/GameObject.h"
#include "game/Snowball.h"
#include "tools/script/Script.h"
#include "tools/script/ScriptRunner.h"

#ifndef KESTO_SOURCE_DIR
#define KESTO_SOURCE_DIR "."
#endif

namespace {

constexpr int kFullReferenceFrames = 300;
constexpr int kQuickReferenceFrames = 30;

struct Options {
    bool quick = false;
    bool syncGl = true;
    bool printScript = false;
    int referenceFrames = -1;
    std::string jsonPath;
    std::string logPath;
    std::string referenceShot;
};

BenchReport report;

void usage()
{
    std::fprintf(stderr, "usage: kesto-bench [--quick] [--sync=finish|none] [--json FILE] [--log FILE]\n"
                         "                   [--reference-frames N] [--reference-shot FILE] [--print-script]\n");
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            options.quick = true;
        } else if (arg == "--sync=finish") {
            options.syncGl = true;
        } else if (arg == "--sync=none") {
            options.syncGl = false;
        } else if (arg == "--print-script") {
            options.printScript = true;
        } else if (arg == "--json" && hasValue) {
            options.jsonPath = argv[++i];
        } else if (arg == "--log" && hasValue) {
            options.logPath = argv[++i];
        } else if (arg == "--reference-shot" && hasValue) {
            options.referenceShot = argv[++i];
        } else if (arg == "--reference-frames" && hasValue) {
            char* end = nullptr;
            const long frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || frames < 1 || frames > 100000)
                return false;
            options.referenceFrames = static_cast<int>(frames);
        } else {
            return false;
        }
    }
    return true;
}

// The folder of this executable (the build root), for the default output files.
std::string executableFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    std::string folder(path);
    const auto slash = folder.rfind('/');
    return slash == std::string::npos ? "." : folder.substr(0, slash);
}

std::string absolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

// When this process started, on the steady clock: the kernel's start time (clock ticks since
// boot) moved onto the steady clock through the current offset between the two.
double processStartSeconds()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name is in parentheses and may hold spaces; fields are counted after it.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return steadySeconds();
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double bootNow = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    const double steadyNow = steadySeconds();
    const double startSinceBoot = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return steadyNow - (bootNow - startSinceBoot);
}

// Snowballs whose first frame this was: a thrown ball is drawn in the pass that throws it, so its
// life is exactly one frame time at the end of that pass.
int throwsThisFrame()
{
    int throws = 0;
    for (const auto& object : sceneObjects) {
        if (const auto* ball = dynamic_cast<const Snowball*>(object.get())) {
            if (ball->lifeTime > 0.0f && ball->lifeTime <= deltaTimeMs)
                ++throws;
        }
    }
    return throws;
}

void collectGameFrame(const FrameTimes& times)
{
    report.gameFrames.push_back(times);
    report.throwsPerFrame.push_back(throwsThisFrame());
    report.gameTimeSeconds += static_cast<double>(deltaTimeMs) / 1000.0;
}

void collectReferenceFrame(const FrameTimes& times)
{
    report.referenceFrames.push_back(times);
}

// Runs this program again under a private X server when there is no display.
int rerunUnderXvfb(int argc, char** argv)
{
    if (std::getenv("KESTO_BENCH_UNDER_XVFB")) {
        std::fprintf(stderr, "kesto-bench: no X display, even under xvfb-run\n");
        return 2;
    }
    setenv("KESTO_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                            const_cast<char*>("-screen 0 1280x1024x24")};
    const std::string self = executableFolder() + "/kesto-bench";
    args.push_back(const_cast<char*>(self.c_str()));
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "kesto-bench: no X display and xvfb-run cannot start: %s\n", std::strerror(errno));
    return 2;
}

// The game looks for "assets/..." in the working directory.
bool findAssets()
{
    if (access(kSettingsPath, R_OK) == 0)
        return true;
    return chdir(KESTO_SOURCE_DIR) == 0 && access(kSettingsPath, R_OK) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As the game's main: a heap that does not shrink and regrow every frame.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    const double mainSeconds = steadySeconds();
    const double startSeconds = processStartSeconds();

    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    const std::string workload = benchWorkload(options.quick);
    if (options.printScript) {
        std::fputs(workload.c_str(), stdout);
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return rerunUnderXvfb(argc, argv);

    const std::string outputFolder = executableFolder();
    const std::string jsonPath = absolutePath(options.jsonPath.empty() ? outputFolder + "/kesto-bench.json" : options.jsonPath);
    const std::string logPath = absolutePath(options.logPath.empty() ? outputFolder + "/kesto-bench.log" : options.logPath);
    const std::string referenceShot = absolutePath(options.referenceShot);
    if (!findAssets()) {
        std::fprintf(stderr, "kesto-bench: no %s here or in %s\n", kSettingsPath, KESTO_SOURCE_DIR);
        return 2;
    }

    std::vector<ScriptCommand> commands;
    std::string error;
    std::istringstream script(workload);
    if (!parseScript(script, commands, error)) {
        std::fprintf(stderr, "kesto-bench: workload: %s\n", error.c_str());
        return 2;
    }

    // The game talks on standard output; keep the table readable.
    std::fflush(stdout);
    const int terminal = dup(STDOUT_FILENO);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (terminal < 0 || log < 0) {
        std::fprintf(stderr, "kesto-bench: cannot write %s\n", logPath.c_str());
        return 2;
    }
    dup2(log, STDOUT_FILENO);
    close(log);

    report.mode = options.quick ? "quick" : "full";
    report.syncGl = options.syncGl;
    report.timing = options.syncGl
                        ? "wall clock per loop pass (steady clock); glFinish at the end of every drawing phase, so "
                          "each phase carries its own GL work"
                        : "wall clock per loop pass (steady clock); submission times only: queued GL work is done "
                          "at the swap and counted there";
    frameProfile.enabled = true;
    frameProfile.syncGl = options.syncGl;
    frameProfile.frameDone = collectGameFrame;
    report.exitStatus = runScript(commands);

    if (!report.gameFrames.empty()) {
        const double presented = report.gameFrames.front().presentedSeconds;
        report.startupSeconds = presented - startSeconds;
        report.startupFromMainSeconds = presented - mainSeconds;
    }

    frameProfile.frameDone = collectReferenceFrame;
    const int referenceFrames =
        options.referenceFrames > 0 ? options.referenceFrames : (options.quick ? kQuickReferenceFrames : kFullReferenceFrames);
    const ReferenceResult reference =
        report.exitStatus == 0 ? runReferenceScene(referenceFrames, static_cast<float>(kDefaultFrameTimeMs), referenceShot)
                               : ReferenceResult{};
    frameProfile.enabled = false;
    report.renderer = reference.renderer;
    report.width = reference.width;
    report.height = reference.height;
    report.referenceParticles = reference.meanParticles;
    report.referenceMeshTriangles = referenceMeshTriangles();

    std::fflush(stdout);
    dup2(terminal, STDOUT_FILENO);
    close(terminal);

    if (report.exitStatus != 0 || !reference.ok || report.gameFrames.empty()) {
        std::fprintf(stderr, "kesto-bench: the %s could not run; see %s\n",
                     report.exitStatus != 0 || report.gameFrames.empty() ? "game" : "reference scene", logPath.c_str());
        return 1;
    }

    const BenchRatios ratios = computeRatios(report);
    const bool saved = writeJson(report, ratios, jsonPath);
    printReport(report, ratios, saved ? jsonPath : "");
    if (!saved)
        std::printf("could not write %s\n", jsonPath.c_str());
    std::printf("%s\n", summaryLine(ratios).c_str());
    return 0;
}
