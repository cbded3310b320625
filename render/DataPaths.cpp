#include "render/DataPaths.h"

#include "platform/FileSystem.h"
#include "platform/Platform.h"

DataPaths dataPaths;

namespace {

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
    // PREFIX/games/kesto reads PREFIX/share/games/kesto/, wherever PREFIX is now; an unpacked
    // folder (the Windows zip) holds its assets/ beside the program.
    const std::string programFolder = parentFolder(executable);
    for (const std::string& folder : {parentFolder(programFolder) + "/share/games/kesto", programFolder + "/assets"}) {
        if (isFolder(folder)) {
            paths.folder_ = folder + "/";
            break;
        }
    }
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
    // With folder_ "/opt/share/kesto/", "./assets/a.dds" loses its 9-character prefix and becomes
    // "/opt/share/kesto/a.dds".
    return folder_ + path.substr(prefix);
}

std::string dataPath(const std::string& path)
{
    return dataPaths.resolve(path);
}
