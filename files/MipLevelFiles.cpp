#include "files/MipLevelFiles.h"

#include <algorithm>
#include <cstdint>
#include <string>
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
void dropOldest(const FolderLock& lock)
{
    std::vector<std::pair<std::int64_t, std::string>> files; // written when, name
    for (const std::string& name : folderEntries(lock.folder())) {
        FileStamp stamp;
        if (isSha256Hex(name) && fileStamp(lock.folder() + "/" + name, stamp))
            files.emplace_back(stamp.changedNs, name);
    }
    if (files.size() <= kMipLevelFilesKept)
        return;
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size() - kMipLevelFilesKept; ++i)
        lock.remove(files[i].second);
}

void saveLevels(const std::string& key, const std::string& bytes)
{
    const std::string where = levelsFolder();
    std::string error;
    if (where.empty() || !isSha256Hex(key) || !makeFolders(where, error))
        return;
    const FolderLock lock(where);
    if (lock.locked() && replaceKeptFile(lock, key, bytes, error))
        dropOldest(lock);
}

} // namespace

MipLevelStore mipLevelFiles()
{
    return {loadLevels, saveLevels};
}
