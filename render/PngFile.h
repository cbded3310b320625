#pragma once
// Pictures of the game as PNG files, written by the game itself (no image program needed, on any
// platform): 8-bit RGBA, rows filtered by the row above, deflated by zlib.

#include <cstdint>
#include <string>

// Writes width x height RGBA pixels, bottom row first as OpenGL reads them back, to path (the
// picture the right way up). False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgbaBottomUp);
