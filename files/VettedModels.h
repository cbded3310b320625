#pragma once
// The model files earlier starts have vetted (render/ImportCheck.h), kept by content key in
// $XDG_CACHE_HOME/kesto/vetted-models, one key a line, newest last. It is only a cache: a file
// that is missing, unreadable or damaged means the models are vetted again, and a failed write
// says nothing.

#include <cstddef>
#include <string>
#include <vector>

// How many keys the file keeps (the newest): the shipped models with room for edited ones.
inline constexpr std::size_t kVettedModelsKept = 256;

// The kept keys ([] when there are none).
std::vector<std::string> readVettedModels();

// Adds the keys not yet kept, dropping the oldest beyond kVettedModelsKept; another game writing
// at the same time waits its turn, and neither loses the other's keys.
void keepVettedModels(const std::vector<std::string>& keys);
