#include "render/ImportCheck.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <tuple>

#include <assimp/cimport.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using FileIdentity = std::tuple<std::string, off_t, long, long>; // path, size, mtime s, mtime ns

std::map<FileIdentity, bool>& verdicts()
{
    static std::map<FileIdentity, bool> known;
    return known;
}

bool identify(const std::string& path, FileIdentity& identity)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    identity = FileIdentity{path, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    return true;
}

bool survivedNormally(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only the importer runs in a child: no GL, no stdio, and _exit skips every destructor.
void importAndRelease(const std::string& path, unsigned flags)
{
    const aiScene* scene = aiImportFile(path.c_str(), flags);
    if (scene)
        aiReleaseImport(scene);
}

bool importInChild(const std::string& path, unsigned flags)
{
    const pid_t child = fork();
    if (child < 0)
        return true; // cannot check: import as before
    if (child == 0) {
        checkedImport(path, flags);
        _exit(0);
    }
    return survivedNormally(child);
}

// The background child: writes the index of every file it has imported, in order.
struct Batch {
    pid_t child = -1;
    int reports = -1; // read end of the pipe
    std::vector<FileIdentity> files;
    std::size_t reported = 0; // files[0 .. reported) have survived
    bool running = false;
};

Batch& batch()
{
    static Batch current;
    return current;
}

void finishBatch(Batch& b)
{
    close(b.reports);
    const bool clean = survivedNormally(b.child);
    // A child that died leaves the file it was on refused; later files are checked one by one.
    if (!clean && b.reported < b.files.size())
        verdicts().emplace(b.files[b.reported], false);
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
        verdicts().emplace(b.files[b.reported], true);
        ++b.reported;
    }
    if (b.running && b.reported == b.files.size())
        finishBatch(b);
}

} // namespace

void (*checkedImport)(const std::string& path, unsigned flags) = importAndRelease;

bool importerSurvives(const std::string& path, unsigned flags)
{
    FileIdentity identity;
    if (!identify(path, identity))
        return true; // a missing file is refused by the importer itself, cleanly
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

    const bool survives = importInChild(path, flags);
    known.emplace(identity, survives);
    return survives;
}

void vetInBackground(const std::vector<std::string>& paths, unsigned flags)
{
    Batch& b = batch();
    if (b.running)
        return;
    std::vector<std::string> toCheck;
    std::vector<FileIdentity> identities;
    for (const std::string& path : paths) {
        FileIdentity identity;
        if (identify(path, identity) && !verdicts().count(identity)) {
            toCheck.push_back(path);
            identities.push_back(identity);
        }
    }
    if (toCheck.empty())
        return;

    int ends[2];
    if (pipe(ends) != 0)
        return;
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    if (child == 0) {
        close(ends[0]);
        for (unsigned i = 0; i < toCheck.size(); ++i) {
            checkedImport(toCheck[i], flags);
            if (write(ends[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                _exit(1);
        }
        _exit(0);
    }
    close(ends[1]);
    b.child = child;
    b.reports = ends[0];
    b.files = std::move(identities);
    b.reported = 0;
    b.running = true;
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
