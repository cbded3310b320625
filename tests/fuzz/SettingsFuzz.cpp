// libFuzzer target: arbitrary bytes as "assets/settings.ini", read as the game reads it; then each
// of a few changes the options make, written into those bytes, must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>

#include <INIReader.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "app/AppContext.h"
#include "files/SettingsFile.h"

// libFuzzer calls this once, before the first input. Making the scratch folder the working
// directory keeps the relative settings path inside it, away from a real settings file.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string dir = makeScratchFolder("settings");
    if (dir.empty())
        return 1;
    std::filesystem::create_directories(std::filesystem::path(dir) / "assets");
    std::filesystem::current_path(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // "wb" empties the file first, so a short input keeps no tail of a longer one before it.
    if (FILE* file = std::fopen(kSettingsPath, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // A new context for each input; its values go unchecked, so this part only finds crashes and
    // hangs.
    AppContext settings;
    settings.loadSettings();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const SettingChange changes[] = {{"audio", "volume", "0.5"}, {"window", "title", "Kesto"}, {"keys", "jump", "J"}};
    for (const SettingChange& change : changes) {
        // Each change starts from the input's own text, not from the previous edit.
        const std::string edited = withSetting(text, change.section, change.key, change.value);
        const INIReader reader(edited.data(), edited.size());
        if (reader.Get(change.section, change.key, "<none>") != change.value) {
            std::fprintf(stderr, "[%s] %s reads back as \"%s\", not \"%s\"\n", change.section.c_str(),
                         change.key.c_str(), reader.Get(change.section, change.key, "<none>").c_str(),
                         change.value.c_str());
            // abort() skips the atexit cleanup, so the scratch folder stays.
            std::abort();
        }
    }
    return 0;
}
