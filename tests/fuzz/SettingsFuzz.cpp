// libFuzzer target: arbitrary bytes as "assets/settings.ini".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "ScratchFolder.h"
#include "app/AppContext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string dir = makeScratchFolder("settings");
    if (dir.empty())
        return 1;
    // Opening a file with "wb" creates the file but not its folder, so assets has to exist before
    // the first input is written.
    std::filesystem::create_directories(std::filesystem::path(dir) / "assets");
    // kSettingsPath is relative, so from here on it names a file inside the scratch folder.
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
