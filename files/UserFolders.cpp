/*
 * Each path is put together from what userBaseFolder returns for one XDG variable and its
 * fallback; an empty base is passed on as "" instead of becoming a path that starts at the root.
 */
#include "files/UserFolders.h"

#include "platform/Platform.h"

std::string xdgConfigHome()
{
    return userBaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string xdgDataHome()
{
    return userBaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string xdgCacheHome()
{
    return userBaseFolder("XDG_CACHE_HOME", "/.cache");
}

std::string gameCacheFolder()
{
    const std::string cache = xdgCacheHome();
    return cache.empty() ? "" : cache + "/" + gameFolderName();
}

std::string userSettingsPath()
{
    const std::string folder = xdgConfigHome();
    return folder.empty() ? "" : folder + "/" + gameFolderName() + "/settings.ini";
}
