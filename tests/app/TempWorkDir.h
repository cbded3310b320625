/*
 * Moves the whole process into a new directory for the lifetime of the object, then returns to the
 * earlier one and deletes everything written.
 */
#pragma once
// Runs a test inside a fresh temporary directory (the game reads "assets/..." relative to it).

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class TempWorkDir {
public:
    TempWorkDir() : previous(std::filesystem::current_path())
    {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/kesto-test-XXXXXX";
        path = mkdtemp(pattern);
        std::filesystem::current_path(path);
    }
    ~TempWorkDir()
    {
        // Leave first, or the process would be left standing in a deleted directory.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    void write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path path;

private:
    std::filesystem::path previous;
};
