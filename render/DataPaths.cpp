#include "render/DataPaths.h"

#include <filesystem>
#include <system_error>

#include "platform/Platform.h"

DataPaths dataPaths;

namespace {

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The length of a leading "assets/" or "./assets/" in path, or 0.
size_t workingPrefixLength(const std::string& path)
{
    for (const std::string prefix : {"assets/", "./assets/"}) {
        if (path.compare(0, prefix.size(), prefix) == 0)
            return prefix.size();
    }
    return 0;
}

} // namespace

DataPaths DataPaths::locate(const std::string& executable)
{
    DataPaths paths;
    if (isFolder(kWorkingFolder) || executable.empty())
        return paths;
    // PREFIX/games/kesto reads PREFIX/share/games/kesto/, wherever PREFIX is now.
    const std::filesystem::path installed =
        (std::filesystem::path(executable).parent_path() / ".." / "share" / "games" / "kesto").lexically_normal();
    if (isFolder(installed))
        paths.folder_ = installed.string() + "/";
    return paths;
}

DataPaths DataPaths::forRunningProgram()
{
    return locate(runningExecutable());
}

std::string DataPaths::resolve(const std::string& path) const
{
    const size_t prefix = workingPrefixLength(path);
    if (prefix == 0 || !installed())
        return path;
    return folder_ + path.substr(prefix);
}

std::string dataPath(const std::string& path)
{
    return dataPaths.resolve(path);
}
