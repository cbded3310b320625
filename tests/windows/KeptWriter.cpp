// kesto-kept-writer: writes the game's kept files over and over until it is killed, and checks
// them afterwards, for the Windows kill test (tests/windows/wine-test), where no fork is at hand:
//
//   kesto-kept-writer records DIR     better and better village times in DIR/records, with runs
//   kesto-kept-writer settings        the volume stepped round in the player's settings file
//   kesto-kept-writer check-records DIR   prints "records STEPS" (or why the file is not whole)
//   kesto-kept-writer check-settings      prints "settings VOLUME" (or why the file is not whole)
//
// Each writer prints "ready" once its first file is written, so that a kill falls among writes.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "files/KeptFile.h"
#include "files/SettingsFile.h"
#include "files/UserFolders.h"
#include "records/RecordStore.h"

namespace {

// A run file of the record's own, large enough that a write takes a while: a kill inside it leaves
// a cut file, which must never be the one the records name.
constexpr std::size_t kRunBytes = 32 * 1024;

std::string runFor(long steps)
{
    std::string run = "# run of " + std::to_string(steps) + " steps\n";
    while (run.size() < kRunBytes)
        run += "run 1\n";
    return run + "# end of " + std::to_string(steps) + "\n";
}

int writeRecords(const std::string& folder)
{
    RecordStore store(folder);
    store.load();
    long steps = store.best("village") ? store.best("village")->steps - 1 : 1000000;
    store.offer("village", steps, runFor(steps));
    std::printf("ready\n");
    std::fflush(stdout);
    for (--steps; steps > 0; --steps)
        store.offer("village", steps, runFor(steps));
    return 0;
}

int checkRecords(const std::string& folder)
{
    std::string text;
    bool missing = false;
    std::string error;
    if (!readKeptFile(folder + "/records", text, missing, error)) {
        std::printf("no records: %s\n", error.c_str());
        return 1;
    }
    RecordStore store(folder, true);
    store.load();
    const Record* best = store.best("village");
    if (!best) {
        std::printf("records not whole: %s\n", text.substr(0, 200).c_str());
        return 1;
    }
    std::string run;
    if (!readKeptFile(store.runPath(*best), run, missing, error) || run != runFor(best->steps)) {
        std::printf("records %ld: the run is not the record's own\n", best->steps);
        return 1;
    }
    std::printf("records %ld\n", best->steps);
    return 0;
}

// The volume goes round 1 .. 9; each file written must read back as one of them, whole.
int writeSettings()
{
    keepSettings({{"audio", "volume", "0.5"}});
    std::printf("ready\n");
    std::fflush(stdout);
    for (int step = 0;; ++step)
        keepSettings({{"audio", "volume", "0." + std::to_string(1 + step % 9)}});
}

int checkSettings()
{
    std::string text;
    bool missing = false;
    std::string error;
    if (!readKeptFile(userSettingsPath(), text, missing, error)) {
        std::printf("no settings: %s\n", error.c_str());
        return 1;
    }
    std::string original;
    std::ifstream shipped("assets/settings.ini", std::ios::binary);
    std::ostringstream bytes;
    bytes << shipped.rdbuf();
    original = bytes.str();
    for (int volume = 1; volume <= 9; ++volume) {
        const std::string value = "0." + std::to_string(volume);
        if (text == withSetting(original, "audio", "volume", value)) {
            std::printf("settings %s\n", value.c_str());
            return 0;
        }
    }
    std::printf("settings not whole (%zu bytes)\n", text.size());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string folder = argc > 2 ? argv[2] : "";
    if (what == "records" && !folder.empty())
        return writeRecords(folder);
    if (what == "check-records" && !folder.empty())
        return checkRecords(folder);
    if (what == "settings")
        return writeSettings();
    if (what == "check-settings")
        return checkSettings();
    std::fprintf(stderr, "usage: kesto-kept-writer records DIR | settings | check-records DIR | check-settings\n");
    return 2;
}
