#include "platform/Platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

void runLoop(bool (*pass)(), void (*finished)())
{
    while (pass()) {
    }
    finished();
}

std::string runningExecutable()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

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

bool vetsModelsInChild()
{
    return true;
}
