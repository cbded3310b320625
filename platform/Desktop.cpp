#include "platform/Platform.h"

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

bool vetsModelsInChild()
{
    return true;
}

std::string gameFolderName()
{
    return "kesto";
}

// LANGUAGE, LC_ALL, LC_MESSAGES and LANG say it.
std::string preferredLanguages()
{
    return "";
}

void prepareStandardStreams()
{
}
