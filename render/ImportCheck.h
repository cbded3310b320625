#pragma once
// Assimp's readers trust some counts inside a file (a COLLADA <vertex_weights count> smaller than
// its lists reads past the end and crashes the process). Before a model file is handed to the
// importer for the first time, a forked child imports it; only a file the importer survives is
// imported for real. The verdict is kept per file (path, size and modification time), so a model
// that is imported again and again (every thrown snowball) is checked once.

#include <string>

// True when importing path with flags returns (with or without a scene) instead of crashing.
bool importerSurvives(const std::string& path, unsigned flags);
