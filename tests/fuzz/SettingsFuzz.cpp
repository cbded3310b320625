// libFuzzer target: arbitrary bytes as "assets/settings.ini".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "app/AppContext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/kesto-fuzz-settings-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return 1;
    std::filesystem::create_directories(std::filesystem::path(dir) / "assets");
    std::filesystem::current_path(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (FILE* file = std::fopen(kSettingsPath, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    AppContext settings;
    settings.loadSettings();
    return 0;
}
