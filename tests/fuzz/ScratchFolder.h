#pragma once
// A folder of a fuzzer's own for the files its inputs become. It goes, with what it holds, when
// the fuzzer ends normally (libFuzzer ends with exit()); a crash leaves it beside the finding.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace scratch {
inline std::string folder;
inline pid_t owner = 0;
} // namespace scratch

// Makes /tmp/kesto-fuzz-NAME-XXXXXX; "" when it cannot.
inline std::string makeScratchFolder(const std::string& name)
{
    std::string pattern = "/tmp/kesto-fuzz-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    scratch::folder = pattern;
    scratch::owner = getpid();
    // Only by the process that made it: a forked child that exits leaves it to its parent.
    std::atexit([] {
        std::error_code error;
        if (getpid() == scratch::owner)
            std::filesystem::remove_all(scratch::folder, error);
    });
    return pattern;
}
