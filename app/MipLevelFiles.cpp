/*
 * Keeps mipmap bytes as one file per key in a folder under the user's cache home, and hands the
 * store a load and a save function for them. Loading takes no folder lock; saving makes the
 * folder, locks it, replaces the key's file and then trims the oldest ones. Without a cache home,
 * loading returns false and saving does nothing.
 */
#include "app/MipLevelFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/KeptFile.h"
#include "app/UserFolders.h"

namespace {

std::string levelsFolder()
{
    const std::string cache = xdgCacheHome();
    return cache.empty() ? "" : cache + "/kesto/mip-levels";
}

// The key becomes a file name: only what the store makes of an image, never a path.
bool isStoreKey(const std::string& key)
{
    // Exactly 64 lower-case hex digits, so a key joined to the folder holds no slash or dot and
    // stays inside it.
    return key.size() == 64 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool loadLevels(const std::string& key, std::string& bytes)
{
    const std::string where = levelsFolder();
    bool missing = false;
    std::string error;
    return !where.empty() && isStoreKey(key) && readKeptFile(where + "/" + key, bytes, missing, error);
}

// Beyond kMipLevelFilesKept, the files written longest ago go (under the folder's lock).
void dropOldest(const std::string& where)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Files whose names are not keys are neither counted nor removed.
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(where, error))
        if (isStoreKey(entry.path().filename().string()))
            files.emplace_back(entry.last_write_time(error), entry.path());
    if (files.size() <= kMipLevelFilesKept)
        return;
    // Pairs sort by time first, so the oldest lead: three files over the limit means the first
    // three go. The return above keeps the unsigned subtraction from wrapping.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size() - kMipLevelFilesKept; ++i)
        fs::remove(files[i].second, error);
}

void saveLevels(const std::string& key, const std::string& bytes)
{
    const std::string where = levelsFolder();
    std::string error;
    if (where.empty() || !isStoreKey(key) || !makeFolders(where, error))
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
