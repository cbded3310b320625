#pragma once
// Assimp's readers trust some counts inside a file (a COLLADA <vertex_weights count> smaller than
// its lists reads past the end and crashes the process). Before a model file is handed to the
// importer for the first time, a forked child imports it; only a file the importer survives is
// imported for real. The verdict is kept per file (path, size and modification time), so a model
// that is imported again and again (every thrown snowball) is checked once.
//
// A fork costs in proportion to the process: once the GL driver is loaded it takes tens of
// milliseconds, and afterwards every page the parent writes faults once more. So the game vets
// all its model files in one child started at the beginning, while the process is small; that
// child works on the other core while the window and the programs are made, and importerSurvives
// takes its verdicts as they come.

#include <string>
#include <vector>

// True when importing path with flags returns (with or without a scene) instead of crashing.
bool importerSurvives(const std::string& path, unsigned flags);

// Starts one child that imports the files in the order given and reports each survived import;
// returns at once. importerSurvives waits for a listed file's verdict instead of forking. Should
// the child die on a file, that file is refused and the files after it are checked one by one
// as usual. A second call while a batch is running does nothing.
void vetInBackground(const std::vector<std::string>& paths, unsigned flags);

// What a check runs in its child: Assimp's import of path with flags, released at once. Tests put
// a stand-in here to see which child checked which file and to make one die.
extern void (*checkedImport)(const std::string& path, unsigned flags);

// The ".dae" files directly in folder (which ends with '/'), as folder + name, sorted by name.
std::vector<std::string> modelFilesIn(const std::string& folder);
