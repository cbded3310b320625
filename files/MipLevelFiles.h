#pragma once
// The mipmap levels the GL built for the game's textures (render/DdsTexture.h), kept between
// starts in $XDG_CACHE_HOME/kesto/mip-levels, a file a key. It is only a cache: a file that is
// missing, unreadable or damaged means the levels are built again, and a failed write says nothing.

#include <cstddef>

#include "render/DdsTexture.h"

// How many files the folder keeps (the newest): the shipped textures with room for edited ones.
inline constexpr std::size_t kMipLevelFilesKept = 64;

// The store that reads and writes those files ("" keys and keys that are not a SHA-256 in hex are
// neither read nor written).
MipLevelStore mipLevelFiles();
