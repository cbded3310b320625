#pragma once
// The music loops by the names a level file gives them (`music NAME`), in the order of the sound
// bank's music (audio/Audio.h, Music). Only names: a level reader checks a name without the sound.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 3> kMusicNames{"menu", "day", "night"};
