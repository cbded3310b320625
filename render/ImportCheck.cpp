#include "render/ImportCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

#include <assimp/cimport.h>
#include <assimp/version.h>

#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "render/Sha256.h"

namespace {

using FileIdentity = std::tuple<std::string, FileStamp>; // path, size and last change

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

bool identify(const std::string& path, FileIdentity& identity)
{
    FileStamp stamp;
    if (!fileStamp(path, stamp))
        return false;
    identity = FileIdentity{path, stamp};
    return true;
}

ImportVerdict verdictOf(ChildEnd end)
{
    switch (end) {
    case ChildEnd::Finished:
        return ImportVerdict::Survives;
    case ChildEnd::OutOfMemory:
        return ImportVerdict::TooLarge;
    case ChildEnd::OutOfTime:
        return ImportVerdict::TooSlow;
    case ChildEnd::Crashed:
        break;
    }
    return ImportVerdict::Crashes;
}

ChildLimits childLimits()
{
    return ChildLimits{importLimits.cpuSeconds, importLimits.memoryBytes};
}

// Only the importer runs in a child: no GL, no stdio, and _exit skips every destructor.
void importAndRelease(const std::string& path, unsigned flags)
{
    const aiScene* scene = aiImportFile(path.c_str(), flags);
    if (scene)
        aiReleaseImport(scene);
}

// What a child imports: the files, in order, with the same flags.
struct ImportJobs {
    std::vector<std::string> paths;
    unsigned flags = 0;
};

void importInThisChild(unsigned index, void* context)
{
    const ImportJobs& jobs = *static_cast<const ImportJobs*>(context);
    checkedImport(jobs.paths[index], jobs.flags);
}

ImportVerdict importInChild(const std::string& path, unsigned flags)
{
    ImportJobs jobs{{path}, flags};
    Child child;
    if (!startChild(1, importInThisChild, &jobs, childLimits(), child))
        return ImportVerdict::Survives; // cannot check: import as before
    // Its one report is read before the wait, so that the child never writes to a closed pipe.
    unsigned done = 0;
    nextChildReport(child, done);
    return verdictOf(awaitChild(child));
}

// The background child: writes the index of every file it has imported, in order.
struct Batch {
    Child child;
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
    const ImportVerdict end = verdictOf(awaitChild(b.child));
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
        if (!nextChildReport(b.child, report) || report != b.reported) {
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

    // The child reads the paths from its copy of the process; the parent's stays until the batch ends.
    static ImportJobs jobs;
    jobs = ImportJobs{toCheck, flags};
    if (!startChild(static_cast<unsigned>(toCheck.size()), importInThisChild, &jobs, childLimits(), b.child))
        return;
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
    for (const std::string& name : folderEntries(folder)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dae") == 0 && isRegularFile(folder + name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = folder + name;
    return names;
}
