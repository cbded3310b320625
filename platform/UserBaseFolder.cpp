#include "platform/Platform.h"

#include <cstdlib>

// The same on the desktop and in the page, whose file system has a HOME (/home/web_user) and no
// XDG variables unless the page sets them.
std::string userBaseFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + fallback;
    return "";
}
