#pragma once
// The player's own folders, after the XDG base-directory conventions that Debian's games follow.
// The game reads and writes the player's files only here, never in its data folder.

#include <string>

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative; "" without either.
std::string xdgConfigHome();
// $XDG_DATA_HOME, or ~/.local/share likewise.
std::string xdgDataHome();

// $XDG_CACHE_HOME, or ~/.cache likewise: what the game can always work out again.
std::string xdgCacheHome();
// The game's own folder in it: xdgCacheHome()/kesto ("" when there is no home).
std::string gameCacheFolder();

// The player's settings file: xdgConfigHome()/kesto/settings.ini ("" when there is no home).
std::string userSettingsPath();
