/*
 * Keys are read from a line-based file in the cache folder and merged back into it. Reading takes
 * no lock; writing reads the file again under the folder's lock, appends what is new, trims the
 * front and replaces the whole file. Errors end either path quietly.
 */
#include "files/VettedModels.h"

#include <algorithm>
#include <sstream>

#include "files/KeptFile.h"
#include "files/UserFolders.h"
#include "render/Sha256.h"

namespace {

const char* const kFileName = "vetted-models";

std::vector<std::string> keysIn(const std::string& path)
{
    std::string contents, error;
    bool missing = false;
    std::vector<std::string> keys;
    if (!readKeptFile(path, contents, missing, error))
        return keys;
    std::istringstream lines(contents);
    for (std::string line; std::getline(lines, line);)
        if (isSha256Hex(line)) // any other line is damage and is left out
            keys.push_back(line);
    return keys;
}

} // namespace

std::vector<std::string> readVettedModels()
{
    const std::string where = gameCacheFolder();
    return where.empty() ? std::vector<std::string>{} : keysIn(where + "/" + kFileName);
}

void keepVettedModels(const std::vector<std::string>& keys)
{
    const std::string where = gameCacheFolder();
    std::string error;
    if (where.empty() || keys.empty() || !makeFolders(where, error))
        return;
    const FolderLock lock(where);
    if (!lock.locked())
        return;
    // Read only once the lock is held, so keys another game has just written are part of the
    // merge.
    std::vector<std::string> kept = keysIn(where + "/" + kFileName);
    const std::size_t before = kept.size();
    // Keys already kept stay where they are, so age counts from when a key was first added, not
    // last used.
    for (const std::string& key : keys)
        if (isSha256Hex(key) && std::find(kept.begin(), kept.end(), key) == kept.end())
            kept.push_back(key);
    if (kept.size() == before)
        return;
    // With 250 kept and 10 new ones, the 4 at the front go.
    if (kept.size() > kVettedModelsKept)
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kVettedModelsKept));
    std::string contents;
    for (const std::string& key : kept)
        contents += key + "\n";
    replaceKeptFile(lock, kFileName, contents, error);
}
