#include "render/ImportCheck.h"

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

bool importInChild(const std::string& path, unsigned flags)
{
    const pid_t child = fork();
    if (child < 0)
        return true; // cannot check: import as before
    if (child == 0) {
        // Only the importer runs here; no GL, no stdio, and _exit skips every destructor.
        const aiScene* scene = aiImportFile(path.c_str(), flags);
        if (scene)
            aiReleaseImport(scene);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool importerSurvives(const std::string& path, unsigned flags)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return true; // a missing file is refused by the importer itself, cleanly
    const FileIdentity identity{path, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    auto& known = verdicts();
    if (const auto found = known.find(identity); found != known.end())
        return found->second;
    const bool survives = importInChild(path, flags);
    known.emplace(identity, survives);
    return survives;
}
