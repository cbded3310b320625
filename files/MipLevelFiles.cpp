#include "files/MipLevelFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/KeptFile.h"
#include "files/UserFolders.h"
#include "render/Sha256.h"

namespace {

std::string levelsFolder()
{
    const std::string cache = gameCacheFolder();
    return cache.empty() ? "" : cache + "/mip-levels";
}

// A key becomes a file name only when it is a SHA-256 in hex, as the store's keys are: never a path.
bool loadLevels(const std::string& key, std::string& bytes)
{
    const std::string where = levelsFolder();
    bool missing = false;
    std::string error;
    return !where.empty() && isSha256Hex(key) && readKeptFile(where + "/" + key, bytes, missing, error);
}

// Beyond kMipLevelFilesKept, the files written longest ago go (under the folder's lock).
void dropOldest(const std::string& where)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(where, error))
        if (isSha256Hex(entry.path().filename().string()))
            files.emplace_back(entry.last_write_time(error), entry.path());
    if (files.size() <= kMipLevelFilesKept)
        return;
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size() - kMipLevelFilesKept; ++i)
        fs::remove(files[i].second, error);
}

void saveLevels(const std::string& key, const std::string& bytes)
{
    const std::string where = levelsFolder();
    std::string error;
    if (where.empty() || !isSha256Hex(key) || !makeFolders(where, error))
        return;
    const FolderLock lock(where);
    if (lock.locked() && replaceKeptFile(lock, key, bytes, error))
        dropOldest(where);
}

} // namespace

MipLevelStore mipLevelFiles()
{
    return {loadLevels, saveLevels};
}
