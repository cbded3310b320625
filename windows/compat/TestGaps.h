#pragma once

// The POSIX calls the suite's unit tests make that MinGW-w64 lacks, for the Windows build of them
// (windows/WindowsTests.cmake) alone: the environment, temporary folders, and a FIFO, which
// Windows cannot make (the case that needs one fails there and is listed as POSIX-only).
#include <direct.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && std::getenv(name))
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name)
{
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

inline char* mkdtemp(char* pattern)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        if (_mktemp_s(name.data(), name.size() + 1) != 0)
            return nullptr;
        if (_mkdir(name.c_str()) == 0) {
            std::memcpy(pattern, name.c_str(), name.size());
            return pattern;
        }
    }
    return nullptr;
}

inline int mkfifo(const char*, int)
{
    errno = ENOSYS;
    return -1;
}

// No user here is root: the cases that let root read every file take the player's view.
inline int geteuid()
{
    return 1;
}
