#pragma once
// Where the game's data lives. Code names its files as the source tree has them ("assets/models/
// hase.dae"); every open passes the name through dataPath(), which maps it into the data folder
// found at start-up. From the source tree that folder is the working directory's "assets/" and
// the names stay exactly as written; an installed game reads PREFIX/share/games/kesto/ instead.

#include <string>

class DataPaths {
public:
    // The working directory's "assets/" when it is a folder; otherwise "../share/games/kesto/" beside
    // the folder of executable (so that a moved install prefix still works) when that is a folder;
    // otherwise "assets/" all the same, so that the first missing file says what is missing.
    static DataPaths locate(const std::string& executable);
    // locate() for the running program, as the platform names it (platform/Platform.h).
    static DataPaths forRunningProgram();

    // path with a leading "assets/" or "./assets/" replaced by the data folder; other paths as given.
    std::string resolve(const std::string& path) const;
    // The data folder, ending with '/'.
    const std::string& folder() const { return folder_; }
    // True when the data comes from an installed prefix rather than the working directory.
    bool installed() const { return folder_ != kWorkingFolder; }

    static constexpr const char* kWorkingFolder = "assets/";

private:
    std::string folder_ = kWorkingFolder;
};

// The data folder of this run; main locates it before anything is read.
extern DataPaths dataPaths;

// dataPaths.resolve(path): the file to open for a data file named as in the source tree.
std::string dataPath(const std::string& path);
