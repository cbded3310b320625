#include "render/ImportCheck.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <sstream>
#include <tuple>

#include <assimp/cimport.h>
#include <assimp/version.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Platform.h"
#include "render/Sha256.h"

namespace {

using FileIdentity = std::tuple<std::string, off_t, long, long>; // path, size, mtime s, mtime ns

std::map<FileIdentity, ImportVerdict>& verdicts()
{
    static std::map<FileIdentity, ImportVerdict> known;
    return known;
}

// A sanitized child runs slower and in a larger address space: its verdicts are its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

// How a checking child ends when an allocation fails: the importer would catch std::bad_alloc
// and return cleanly, and the game would then repeat the whole costly import without a limit.
constexpr int kOutOfMemoryStatus = 3;

bool identify(const std::string& path, FileIdentity& identity)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    identity = FileIdentity{path, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    return true;
}

ImportVerdict verdictOf(int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return ImportVerdict::Survives;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus)
        return ImportVerdict::TooLarge;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return ImportVerdict::TooSlow;
    return ImportVerdict::Crashes;
}

ImportVerdict awaitChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return ImportVerdict::Crashes;
    }
    return verdictOf(status);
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

// Raises only the soft limit, so that a batch child can give every file a fresh budget.
void setSoftLimit(int resource, rlim_t value)
{
    rlimit limit {};
    if (getrlimit(resource, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? value : std::min(value, limit.rlim_max);
    setrlimit(resource, &limit);
}

// In a checking child, before each file: past the processor time the kernel ends the child with
// SIGXCPU; past the memory an allocation fails and the child ends with kOutOfMemoryStatus.
void limitThisChild()
{
    setSoftLimit(RLIMIT_CPU, cpuSecondsUsed() + importLimits.cpuSeconds);
    setSoftLimit(RLIMIT_AS, addressSpaceInUse() + static_cast<rlim_t>(importLimits.memoryBytes));
    std::set_new_handler([] { _exit(kOutOfMemoryStatus); });
}

// A checker works for the game that started it only: when the game ends first (a fatal error
// at start-up, or a kill), the checker ends with it instead of importing on for nobody.
void endWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
}

void checkInThisChild(const std::string& path, unsigned flags)
{
    limitThisChild();
    checkedImport(path, flags);
}

// Only the importer runs in a child: no GL, no stdio, and _exit skips every destructor.
void importAndRelease(const std::string& path, unsigned flags)
{
    const aiScene* scene = aiImportFile(path.c_str(), flags);
    if (scene)
        aiReleaseImport(scene);
}

ImportVerdict importInChild(const std::string& path, unsigned flags)
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return ImportVerdict::Survives; // cannot check: import as before
    if (child == 0) {
        endWithParent(parent);
        checkInThisChild(path, flags);
        _exit(0);
    }
    return awaitChild(child);
}

// The background child: writes the index of every file it has imported, in order.
struct Batch {
    pid_t child = -1;
    int reports = -1; // read end of the pipe
    std::vector<FileIdentity> files;
    std::vector<std::string> keys; // the vettingKey of each file
    std::size_t reported = 0; // files[0 .. reported) have survived
    bool running = false;
};

Batch& batch()
{
    static Batch current;
    return current;
}

// The vettingKeys of the files background children have survived in this process.
std::vector<std::string>& survivedKeys()
{
    static std::vector<std::string> keys;
    return keys;
}

void finishBatch(Batch& b)
{
    close(b.reports);
    const ImportVerdict end = awaitChild(b.child);
    // A child that died leaves the file it was on refused; later files are checked one by one.
    if (end != ImportVerdict::Survives && b.reported < b.files.size())
        verdicts().emplace(b.files[b.reported], end);
    b = Batch{};
}

// Reads reports until the file at index has one or the child is gone.
void awaitVerdict(Batch& b, std::size_t index)
{
    while (b.running && b.reported <= index) {
        unsigned report = 0;
        const ssize_t got = read(b.reports, &report, sizeof report);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof report) || report != b.reported) {
            finishBatch(b);
            return;
        }
        verdicts().emplace(b.files[b.reported], ImportVerdict::Survives);
        if (!b.keys[b.reported].empty())
            survivedKeys().push_back(b.keys[b.reported]);
        ++b.reported;
    }
    if (b.running && b.reported == b.files.size())
        finishBatch(b);
}

} // namespace

void (*checkedImport)(const std::string& path, unsigned flags) = importAndRelease;
ImportLimits importLimits;

bool importerSurvives(const std::string& path, unsigned flags)
{
    return importVerdict(path, flags) == ImportVerdict::Survives;
}

std::string refusalText(ImportVerdict verdict)
{
    switch (verdict) {
    case ImportVerdict::Survives:
        break;
    case ImportVerdict::Crashes:
        return "the importer crashes on this file";
    case ImportVerdict::TooSlow:
        return "the importer takes more than " + std::to_string(importLimits.cpuSeconds) + " s on this file";
    case ImportVerdict::TooLarge:
        return "the importer needs more than " + std::to_string(importLimits.memoryBytes >> 20) +
               " MiB for this file";
    }
    return "";
}

ImportVerdict importVerdict(const std::string& path, unsigned flags)
{
    if (!vetsModelsInChild())
        return ImportVerdict::Survives; // vetted when the build was made
    FileIdentity identity;
    if (!identify(path, identity))
        return ImportVerdict::Survives; // a missing file is refused by the importer itself, cleanly
    auto& known = verdicts();
    if (const auto found = known.find(identity); found != known.end())
        return found->second;

    Batch& b = batch();
    if (b.running) {
        const auto listed = std::find(b.files.begin() + static_cast<std::ptrdiff_t>(b.reported), b.files.end(), identity);
        if (listed != b.files.end()) {
            awaitVerdict(b, static_cast<std::size_t>(listed - b.files.begin()));
            if (const auto found = known.find(identity); found != known.end())
                return found->second;
        }
    }

    const ImportVerdict verdict = importInChild(path, flags);
    known.emplace(identity, verdict);
    return verdict;
}

void vetInBackground(const std::vector<std::string>& paths, unsigned flags, const std::vector<std::string>& vetted)
{
    Batch& b = batch();
    if (b.running || !vetsModelsInChild())
        return;
    std::vector<std::string> toCheck;
    std::vector<FileIdentity> identities;
    std::vector<std::string> keys;
    for (const std::string& path : paths) {
        FileIdentity identity;
        if (!identify(path, identity) || verdicts().count(identity))
            continue;
        std::string key = vettingKey(path, flags);
        if (!key.empty() && std::find(vetted.begin(), vetted.end(), key) != vetted.end()) {
            verdicts().emplace(identity, ImportVerdict::Survives);
            continue;
        }
        toCheck.push_back(path);
        identities.push_back(identity);
        keys.push_back(std::move(key));
    }
    if (toCheck.empty())
        return;

    int ends[2];
    if (pipe(ends) != 0)
        return;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    if (child == 0) {
        endWithParent(parent);
        close(ends[0]);
        for (unsigned i = 0; i < toCheck.size(); ++i) {
            checkInThisChild(toCheck[i], flags);
            if (write(ends[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                _exit(1);
        }
        _exit(0);
    }
    close(ends[1]);
    b.child = child;
    b.reports = ends[0];
    b.files = std::move(identities);
    b.keys = std::move(keys);
    b.reported = 0;
    b.running = true;
}

std::vector<std::string> awaitVetting()
{
    Batch& b = batch();
    if (b.running)
        awaitVerdict(b, b.files.size() - 1);
    return survivedKeys();
}

std::string vettingKey(const std::string& path, unsigned flags)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::ostringstream text;
    text << "kesto import check 1, Assimp " << aiGetVersionMajor() << '.' << aiGetVersionMinor() << '.'
         << aiGetVersionPatch() << " revision " << aiGetVersionRevision() << ", flags " << flags << ", limits "
         << importLimits.cpuSeconds << " s " << importLimits.memoryBytes << " B, "
         << (kSanitizedBuild ? "sanitized" : "plain") << '\n';
    text << in.rdbuf();
    if (in.bad())
        return "";
    return sha256Hex(text.str());
}

std::vector<std::string> modelFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".dae" && entry->is_regular_file(error))
            names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = folder + name;
    return names;
}
