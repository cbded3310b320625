#pragma once
// OpenAL Soft writing its mix to a WAV file instead of a sound card, set up through ALSOFT_CONF
// before the library reads its configuration (at the first device opened in the process: a test
// program that opens devices in more than one suite runs each suite in a process of its own).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class WaveDevice {
public:
    // drivers: "wave" records into recording(); anything else (say "alsa" with no card) is for
    // the tests of a missing device.
    explicit WaveDevice(const std::string& config = "")
    {
        char pattern[] = "/tmp/kesto-wave-XXXXXX";
        folder = mkdtemp(pattern);
        const std::filesystem::path file = folder / "alsoft.conf";
        std::ofstream(file) << (config.empty() ? "[general]\ndrivers=wave\n[wave]\nfile=" + recording().string() + "\n"
                                               : config);
        setenv("ALSOFT_CONF", file.c_str(), 1);
    }
    ~WaveDevice() { std::filesystem::remove_all(folder); }
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    std::filesystem::path recording() const { return folder / "out.wav"; }

private:
    std::filesystem::path folder;
};
