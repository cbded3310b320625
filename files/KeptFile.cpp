/*
 * Wraps the platform's file calls and keeps no state: a writer runs makeFolders, takes the
 * FolderLock, then calls replaceKeptFile, while readKeptFile takes no lock.
 */
#include "files/KeptFile.h"

#include <cstdint>
#include <cstdlib>

#include "platform/Platform.h"

bool replaceKeptFile(const FolderLock& folder, const std::string& name, const std::string& contents,
                     std::string& error)
{
    return folder.replace(name, contents, error);
}

bool readKeptFile(const std::string& path, std::string& contents, bool& missing, std::string& error)
{
    const FileRead read = readRegularFile(path, UINTMAX_MAX, contents);
    missing = read.result == FileRead::Result::Missing;
    switch (read.result) {
    case FileRead::Result::Read:
        return true;
    case FileRead::Result::NotRegular:
        error = path + ": not a regular file";
        break;
    case FileRead::Result::TooLarge: // no limit was asked for
    case FileRead::Result::Missing:
    case FileRead::Result::Failed:
        error = path + ": " + read.reason;
        break;
    }
    // Every failure ends here, so false never comes with stale or partial bytes.
    contents.clear();
    return false;
}

bool makeFolders(const std::string& folder, std::string& error)
{
    // Each folder on the way down, from the first name after the root ("/" or "C:/").
    std::size_t from = folder.find('/', 1);
    // For "C:/a/b" the slash at 2 is passed over for the one at 4, so the first folder made is
    // "C:/a", not "C:".
    if (from != std::string::npos && from == 2 && folder[1] == ':')
        from = folder.find('/', from + 1);
    for (std::size_t slash = from;; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && !makeFolder(part, error))
            return false;
        // With npos, substr took the whole path, so the last folder is already made.
        if (slash == std::string::npos)
            break;
    }
    return true;
}

std::string moveAside(const std::string& path)
{
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = path + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
        if (pathExists(aside))
            continue; // an older damaged file: kept
        // A failed rename ends the search; later numbers are not tried.
        return renamePath(path, aside) ? aside : "";
    }
    return "";
}

std::string playerDataFolder()
{
    const std::string data = userBaseFolder("XDG_DATA_HOME", "/.local/share");
    // Without this test an unknown base would give a folder at the root.
    return data.empty() ? "" : data + "/" + gameFolderName();
}
