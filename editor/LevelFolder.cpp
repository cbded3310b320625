/*
 * Lists the level files in the player's folder and writes level texts and their author runs there.
 * Both writers go through writeInFolder, which checks the name, makes the folder and holds its
 * lock while the write it was given runs; listing neither makes the folder nor locks it. A level
 * and its run are tied only by their shared name, so save drops the run when the text changes, and
 * a run has to be kept after the text it belongs to.
 */
#include "editor/LevelFolder.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "files/KeptFile.h"
#include "game/LevelFile.h"
#include "platform/FileSystem.h"
#include "records/AuthorRun.h"

namespace {

constexpr const char* kFolderName = "levels";
constexpr const char* kLevelSuffix = ".txt";
constexpr std::size_t kMaxNameLength = 64;

// The text must be longer than the ending, so a file called just ".txt" does not match and no
// level gets an empty name.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The reader's line as the list shows it: "walled.txt:25: ...", the folder being the list's own.
std::string shownError(const std::string& error, const std::string& folder)
{
    std::string shown = error;
    const std::string word = "ERROR: ";
    if (shown.compare(0, word.size(), word) == 0)
        shown.erase(0, word.size());
    // Matches only at the start, so the "ERROR: " word has to be gone by now.
    if (shown.compare(0, folder.size() + 1, folder + "/") == 0)
        shown.erase(0, folder.size() + 1);
    return shown;
}

// The folder, made if it is not there yet; "" with the reason when it cannot be.
std::string madeFolder(std::string& error)
{
    const std::string folder = LevelFolder::path();
    if (folder.empty()) {
        error = "no folder for the player's data (neither XDG_DATA_HOME nor HOME is set)";
        return "";
    }
    return makeFolders(folder, error) ? folder : "";
}

} // namespace

std::string LevelFolder::path()
{
    // Without a data folder the result stays empty; joining anyway would give "/levels" at the
    // root of the disk.
    const std::string data = playerDataFolder();
    return data.empty() ? "" : data + "/" + kFolderName;
}

bool LevelFolder::isName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::vector<PlayerLevel> LevelFolder::list()
{
    std::vector<PlayerLevel> levels;
    const std::string folder = path();
    if (folder.empty())
        return levels;
    std::vector<std::string> names = folderEntries(folder);
    // Sorted with the suffix still on, by byte: "a-b.txt" comes before "a.txt", since '-' is less
    // than '.'.
    std::sort(names.begin(), names.end());
    for (const std::string& file : names) {
        if (!endsWith(file, kLevelSuffix) || file.front() == '.')
            continue;
        PlayerLevel level;
        level.name = file.substr(0, file.size() - std::string(kLevelSuffix).size());
        level.path = folder + "/" + file;
        LevelPlan plan;
        std::string error;
        // The same reader as every level: what it refuses here, it refuses when played.
        if (LevelFile::read(level.path, plan, error))
            level.title = plan.title;
        else
            level.error = shownError(error, folder);
        if (level.title.empty())
            level.title = level.name;
        AuthorRun run;
        // A level that does not read is never proven, whatever run lies beside it; the run's
        // contents are dropped here.
        level.proven = level.error.empty() && readAuthorRun(level.path, run);
        levels.push_back(std::move(level));
    }
    return levels;
}

namespace {

// Runs write with the folder made and locked for the level name; false with the reason.
bool writeInFolder(const std::string& name, std::string& error,
                   const std::function<bool(const FolderLock&, const std::string&)>& write)
{
    if (!LevelFolder::isName(name)) {
        error = "\"" + name + "\" is not a level name (letters, digits, - and _)";
        return false;
    }
    const std::string folder = madeFolder(error);
    if (folder.empty())
        return false;
    // Held until this function returns, so it covers the whole write; the folder must exist before
    // it can be locked.
    const FolderLock lock(folder);
    if (!lock.locked()) {
        error = lock.error();
        return false;
    }
    return write(lock, folder);
}

} // namespace

bool LevelFolder::save(const std::string& name, const std::string& text, std::string& error)
{
    return writeInFolder(name, error, [&](const FolderLock& lock, const std::string& folder) {
        const std::string file = name + kLevelSuffix;
        std::string kept;
        bool missing = false;
        std::string unread;
        // A missing or unreadable file counts as different. Saving an unchanged text writes
        // nothing and keeps its proof.
        const bool same = readKeptFile(folder + "/" + file, kept, missing, unread) && kept == text;
        if (!same)
            lock.remove(name + ".author.kesto"); // none may be there: nothing to do then
        return same || replaceKeptFile(lock, file, text, error);
    });
}

// The level file is not looked at: the caller saves the text first, then proves it.
bool LevelFolder::prove(const std::string& name, const std::string& runText, std::string& error)
{
    return writeInFolder(name, error, [&](const FolderLock& lock, const std::string&) {
        return replaceKeptFile(lock, name + ".author.kesto", runText, error);
    });
}
