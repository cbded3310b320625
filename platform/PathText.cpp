#include "platform/FileSystem.h"

// The same on every platform: the game's paths use '/' everywhere (Windows takes it as well).
std::string parentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
