#pragma once
// Assimp's readers trust some counts inside a file (a COLLADA <vertex_weights count> smaller than
// its lists reads past the end and crashes the process), and one stray byte in an index list can
// make the importer grow a buffer for minutes until it has taken gigabytes. Before a model file
// is handed to the importer for the first time, a forked child imports it within limits of
// processor time and memory; only a file the importer survives within them is imported for real
// (the same import, so it costs the game no more than it cost the child). The verdict is kept per file (path, size and modification time), so a model
// that is imported again and again (every thrown snowball) is checked once.
//
// A fork costs in proportion to the process: once the GL driver is loaded it takes tens of
// milliseconds, and afterwards every page the parent writes faults once more. So the game vets
// all its model files in one child started at the beginning, while the process is small; that
// child works on the other core while the window and the programs are made, and importerSurvives
// takes its verdicts as they come.
//
// The files a child has survived are also remembered between runs, by content (vettingKey): the
// game keeps their keys in its cache folder, and a later start vets only the files whose bytes
// it has not vetted before (or none at all, usually).

#include <cstddef>
#include <string>
#include <vector>

// What the check of a file found.
enum class ImportVerdict {
    Survives, // the import returns, with or without a scene
    Crashes,
    TooSlow,  // past the limit of processor time
    TooLarge, // past the limit of memory
};

// What a checking child may spend on one file. The shipped models take well under a second and
// some tens of megabytes, in the sanitized builds too.
struct ImportLimits {
    unsigned cpuSeconds = 5;
    std::size_t memoryBytes = std::size_t{1} << 30; // on top of what the child inherits
};
extern ImportLimits importLimits;

ImportVerdict importVerdict(const std::string& path, unsigned flags);
bool importerSurvives(const std::string& path, unsigned flags); // importVerdict(...) == Survives

// Why a file is refused, for the line that says so: "the importer crashes on this file".
std::string refusalText(ImportVerdict verdict);

// Starts one child that imports the files in the order given and reports each survived import;
// returns at once. importerSurvives waits for a listed file's verdict instead of forking. Should
// the child die on a file, that file is refused and the files after it are checked one by one
// as usual. A second call while a batch is running does nothing. A file whose vettingKey is in
// vetted (kept from earlier runs) survives without a child.
void vetInBackground(const std::vector<std::string>& paths, unsigned flags,
                     const std::vector<std::string>& vetted = {});

// Waits until the background child has a verdict on every file it was given, and returns the
// vettingKeys of those it survived (in this process, so far), for the caller to keep.
std::vector<std::string> awaitVetting();

// What a file's check is remembered by: a SHA-256 of its bytes together with everything the
// verdict depends on besides them (the importer's version, the flags, the limits, a sanitized
// build). "" when the file cannot be read.
std::string vettingKey(const std::string& path, unsigned flags);

// What a check runs in its child, under importLimits: Assimp's import of path with flags, released
// at once. Tests put a stand-in here to see which child checked which file and to make one die or
// overspend.
extern void (*checkedImport)(const std::string& path, unsigned flags);

// The ".dae" files directly in folder (which ends with '/'), as folder + name, sorted by name.
std::vector<std::string> modelFilesIn(const std::string& folder);
