// libFuzzer target: level files the reader accepts are built and played. The game starts once
// (its own start-up, in a small window under Xvfb, from the repository root); each input the
// reader accepts replaces the running level as N does and plays a few fixed frames. A crash, a
// sanitizer report, a GL error, a hang or a level that takes more memory than its objects may is a
// finding; a refused file only has to keep the level.
//
// The mutator works on lines, as a level designer's slips do: it drops a line, repeats one, swaps
// two, or sets a field to an end of a range or just past it; now and then it leaves the bytes to
// libFuzzer's own mutations.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <unistd.h>

#include "app/Frame.h"
#include "app/MainLoop.h"
#include "game/LevelFile.h"
#include "records/TimeTrial.h"
#include "ScratchFolder.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr int kFramesPerLevel = 6;
// The memory a level may add, per input: a few tens of kilobytes an object (its geometry, body and
// draw state; textures and models are shared, so they never count per object), on top of what the
// sanitizer keeps of the level before (its quarantine of freed memory, 256 MB by default).
constexpr long kBytesPerPiece = 64L << 10;
constexpr long kBytesAnyLevel = 320L << 20;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The ends of the format's ranges, just inside and just past them, numbers floats handle badly
// (the smallest subnormal, the largest float), and a platform's speeds and modes.
const char* const kBoundaries[] = {"-10000", "10000", "-10001", "10001", "9999.99", "0", "-0", "0.01", "0.009",
                                   "1", "-1", "1.001", "-1.001", "10", "10.01", "100", "100.01", "1000", "1001",
                                   "600000", "600001", "1e-45", "-1e-45", "1e-38", "3.4e38", "0.5", "999",
                                   "0.1", "0.099", "back", "loop"};

// The resident set of the process, in bytes (0 if unknown).
long residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::string levelPath;
double clockSeconds = 0.0;
unsigned glErrors = 0;

double fuzzClock()
{
    return clockSeconds;
}

void noEvents() {}

void GLAPIENTRY stopOnGlError(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                              const void*)
{
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH)
        return;
    std::fprintf(stderr, "GL error: %s\n", message);
    ++glErrors;
}

// The player's settings with a window small enough to draw cheaply, in a config folder of its own,
// and data and cache folders of its own too unless the caller gives a cache to share.
bool useFoldersOfItsOwn(const std::string& folder)
{
    std::ifstream in("assets/settings.ini");
    if (!in)
        return false;
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("width", 0) == 0)
            line = "width = 96";
        else if (line.rfind("height", 0) == 0)
            line = "height = 64";
        out << line << "\n";
    }
    const std::string config = folder + "/config";
    std::filesystem::create_directories(config + "/kesto");
    std::ofstream(config + "/kesto/settings.ini") << out.str();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 0);
    return true;
}

std::vector<std::string> splitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The positions (start, length) of the words of a line.
std::vector<std::pair<std::size_t, std::size_t>> words(const std::string& line)
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            found.emplace_back(start, i - start);
    }
    return found;
}

void mutateLines(std::vector<std::string>& lines, std::minstd_rand& random)
{
    if (lines.empty())
        return;
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::size_t a = pick(lines.size());
    switch (random() % 4) {
    case 0:
        lines.erase(lines.begin() + static_cast<long>(a));
        break;
    case 1:
        lines.insert(lines.begin() + static_cast<long>(pick(lines.size() + 1)), lines[a]);
        break;
    case 2:
        std::swap(lines[a], lines[pick(lines.size())]);
        break;
    default: {
        const auto fields = words(lines[a]);
        if (fields.size() < 2)
            break;
        const auto [start, length] = fields[1 + pick(fields.size() - 1)];
        lines[a].replace(start, length, kBoundaries[pick(std::size(kBoundaries))]);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = makeScratchFolder("level-build");
    if (folder.empty() || !useFoldersOfItsOwn(folder))
        return 1;
    levelPath = folder + "/fuzz.txt";
    frameClock = fuzzClock;
    pollEvents = noEvents;
    keepNoRecords();
    // The game's lines (a level built, a file refused) would drown libFuzzer's.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    if (startUp() != 0)
        return 1;
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(stopOnGlError, nullptr);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed)
{
    std::minstd_rand random(seed);
    if (random() % 8 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<std::string> lines = splitLines(data, size);
    for (unsigned n = 1 + random() % 3; n > 0; --n)
        mutateLines(lines, random);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    if (text.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(levelPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    LevelPlan plan;
    std::string error;
    // Only what the reader accepts is built; the reader alone has a fuzzer of its own.
    if (!LevelFile::read(levelPath, plan, error))
        return 0;
    const long before = residentBytes();
    if (!playLevel(levelPath, "built"))
        std::abort(); // the reader accepted it a moment ago
    for (int frame = 0; frame < kFramesPerLevel; ++frame) {
        clockSeconds += kFrameSeconds;
        if (!runLoopPass())
            std::abort();
    }
    if (glErrors != 0)
        std::abort();
    const long grown = residentBytes() - before;
    const long allowed = kBytesAnyLevel + static_cast<long>(plan.pieces.size()) * kBytesPerPiece;
    if (before > 0 && grown > allowed) {
        std::fprintf(stderr, "a level of %zu objects took %ld MB more, more than the %ld MB allowed\n",
                     plan.pieces.size(), grown >> 20, allowed >> 20);
        std::abort();
    }
    return 0;
}
