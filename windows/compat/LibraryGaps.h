#pragma once

// What the game takes from glibc that MinGW-w64's C library lacks, with the same behaviour;
// included ahead of every C++ source of the Windows build. The snow's seeds come from glibc's
// random_r, so that Windows draws the same flakes as Linux (the browser build's copy of it).
#include "../../web/compat/GlibcRandomNames.h"
