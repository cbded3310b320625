// kesto-bench: runs the real game through the kesto-script runner with a fixed scripted workload,
// times every loop pass on the wall clock, and between the game's frames draws a reference scene
// of the same shape in a second window (one reference frame after every N game frames, so that both
// are measured under the same load). Reports frame and phase times, the start-up time, the frames
// with a snowball throw, and the ratios that the game is held to.
//
//   kesto-bench [--quick] [--sync=finish|none] [--json FILE] [--log FILE] [--reference-every N]
//               [--reference-shot FILE] [--print-script] [--records DIR] [--level NAME] [--size WxH]
//
// --records DIR keeps the time trial's records in DIR, as kesto-script --records does: the session
// is then kept in memory, and a best run found there is raced as the ghost (see bench/README.md for
// a best run that follows the workload). --level NAME plays the workload on another level (a name in
// assets/levels/ or a path), as kesto-script's `level` command does: the scale test's level.
// --size WxH opens the game's window (and the reference's) at that size instead of the settings'.
//
// The game's own clock is the script's fixed frame time, so the workload is the same every run.
// With --sync=finish (the default) every drawing phase ends with glFinish, so that its GL work is
// counted in it rather than at the next sync; --sync=none shows submission times only (the GL
// work then lands wherever the driver waits: the snow's query read or the swap). The game's
// standard output goes to the log file. Without a display it runs itself under xvfb-run.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>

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

// One reference frame after every this many game frames.
constexpr int kFullReferenceInterval = 4;
constexpr int kQuickReferenceInterval = 2;
// The private X screen without a display: room for two windows of the settings' 800 x 800 side
// by side, or of --size's, with this much to spare.
constexpr int kXvfbWidth = 1700;
constexpr int kXvfbHeight = 850;
constexpr int kXvfbMargin = 100;

struct Options {
    bool quick = false;
    bool syncGl = true;
    bool printScript = false;
    int referenceInterval = 0;
    std::string jsonPath;
    std::string logPath;
    std::string referenceShot;
    std::string recordsFolder;
    std::string level;
    int width = 0; // 0: the settings' size
    int height = 0;
};

BenchReport report;
ReferenceScene reference;
int referenceInterval = kFullReferenceInterval;
std::string referenceShot;
bool referenceFailed = false;

void usage()
{
    std::fprintf(stderr, "usage: kesto-bench [--quick] [--sync=finish|none] [--json FILE] [--log FILE]\n"
                         "                   [--reference-every N] [--reference-shot FILE] [--print-script]\n"
                         "                   [--records DIR] [--level NAME] [--size WxH]\n");
}

// "WxH", both whole numbers the settings would take as a window's size.
bool parseSize(const char* text, Options& options)
{
    char* end = nullptr;
    const long width = std::strtol(text, &end, 10);
    if (end == text || *end != 'x')
        return false;
    const char* heightText = end + 1;
    const long height = std::strtol(heightText, &end, 10);
    if (end == heightText || *end != '\0' || width < 1 || height < 1 || width > kMaxWindowSize ||
        height > kMaxWindowSize)
        return false;
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    return true;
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
        } else if (arg == "--records" && hasValue) {
            options.recordsFolder = argv[++i];
        } else if (arg == "--level" && hasValue) {
            options.level = argv[++i];
            // One word of the script language: a name or a path without blanks.
            if (options.level.empty() || options.level.find_first_of(" \t\r\n#") != std::string::npos)
                return false;
        } else if (arg == "--size" && hasValue) {
            if (!parseSize(argv[++i], options))
                return false;
        } else if (arg == "--reference-shot" && hasValue) {
            options.referenceShot = argv[++i];
        } else if (arg == "--reference-every" && hasValue) {
            char* end = nullptr;
            const long interval = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || interval < 1 || interval > 1000)
                return false;
            options.referenceInterval = static_cast<int>(interval);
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

void collectGameFrame(const FrameTimes& times);

void collectReferenceFrame(const FrameTimes& times)
{
    report.referenceFrames.push_back(times);
}

// The clean-up hook, run by the game's shutdown while its context is still current.
void closeReference()
{
    reference.close();
}

void drawReferenceFrame()
{
    if (!reference.isOpen() && !referenceFailed) {
        referenceFailed = !reference.open(appContext->window);
        if (referenceFailed)
            return;
        report.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        cleanupCallback = closeReference;
    }
    if (referenceFailed)
        return;
    frameProfile.frameDone = collectReferenceFrame;
    reference.drawFrame(static_cast<float>(deltaTimeMs), report.referenceFrames.empty() ? referenceShot : "");
    frameProfile.frameDone = collectGameFrame;
}

void collectGameFrame(const FrameTimes& times)
{
    report.gameFrames.push_back(times);
    report.throwsPerFrame.push_back(throwsThisFrame());
    report.gameTimeSeconds += static_cast<double>(deltaTimeMs) / 1000.0;
    if (report.gameFrames.size() % static_cast<std::size_t>(referenceInterval) == 0)
        drawReferenceFrame();
}

// The three load averages of /proc/loadavg.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(in >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

// Runs this program again under a private X server when there is no display; the screen holds
// the game's window and the reference window side by side (a window larger than the screen would
// be shrunk to fit it).
int rerunUnderXvfb(int argc, char** argv, const Options& options)
{
    if (std::getenv("KESTO_BENCH_UNDER_XVFB")) {
        std::fprintf(stderr, "kesto-bench: no X display, even under xvfb-run\n");
        return 2;
    }
    setenv("KESTO_BENCH_UNDER_XVFB", "1", 1);
    const int screenWidth = std::max(kXvfbWidth, 2 * options.width + kXvfbMargin);
    const int screenHeight = std::max(kXvfbHeight, options.height + kXvfbMargin);
    std::string screen = "-screen 0 " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24 -noreset";
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                            screen.data()};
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
    const std::string workload = (options.level.empty() ? "" : "level " + options.level + "\n") + benchWorkload(options.quick);
    if (options.printScript) {
        std::fputs(workload.c_str(), stdout);
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return rerunUnderXvfb(argc, argv, options);

    const std::string outputFolder = executableFolder();
    const std::string jsonPath = absolutePath(options.jsonPath.empty() ? outputFolder + "/kesto-bench.json" : options.jsonPath);
    const std::string logPath = absolutePath(options.logPath.empty() ? outputFolder + "/kesto-bench.log" : options.logPath);
    referenceShot = absolutePath(options.referenceShot);
    if (options.referenceInterval > 0)
        referenceInterval = options.referenceInterval;
    else
        referenceInterval = options.quick ? kQuickReferenceInterval : kFullReferenceInterval;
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
    report.loadBefore = loadAverage();
    frameProfile.enabled = true;
    frameProfile.syncGl = options.syncGl;
    frameProfile.frameDone = collectGameFrame;
    startWidth = options.width;
    startHeight = options.height;
    RunOptions run;
    run.recordsFolder = absolutePath(options.recordsFolder);
    report.exitStatus = runScript(commands, run);

    if (!report.gameFrames.empty()) {
        const double presented = report.gameFrames.front().presentedSeconds;
        report.startupSeconds = presented - startSeconds;
        report.startupFromMainSeconds = presented - mainSeconds;
    }

    frameProfile.enabled = false;
    report.loadAfter = loadAverage();
    report.width = appContext->width;
    report.height = appContext->height;
    report.referenceParticles = reference.meanParticles();
    report.referenceMeshTriangles = ReferenceScene::meshTriangles();

    std::fflush(stdout);
    dup2(terminal, STDOUT_FILENO);
    close(terminal);

    if (report.exitStatus != 0 || referenceFailed || report.gameFrames.empty() || report.referenceFrames.empty()) {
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
