#include "files/UserFolders.h"

#include <cstdlib>

namespace {

// The variable's value when it is an absolute path (the conventions say to ignore a relative
// one), else $HOME + fallback, else "".
std::string baseFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + fallback;
    return "";
}

} // namespace

std::string xdgConfigHome()
{
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string xdgDataHome()
{
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string xdgCacheHome()
{
    return baseFolder("XDG_CACHE_HOME", "/.cache");
}

std::string gameCacheFolder()
{
    const std::string cache = xdgCacheHome();
    return cache.empty() ? "" : cache + "/kesto";
}

std::string userSettingsPath()
{
    const std::string folder = xdgConfigHome();
    return folder.empty() ? "" : folder + "/kesto/settings.ini";
}
