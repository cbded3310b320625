#pragma once
// Files the game keeps for the player, replaced the way git replaces its refs: the new bytes go
// into "name.lock", created exclusively beside "name", are flushed and fsync'ed, and the lock is
// renamed over "name"; then the folder is fsync'ed so that the rename itself is on disk. A process
// killed at any instant leaves the old file or the new one, never a mix and never nothing.
//
// Writers of one folder take turns through a FolderLock (platform/FileSystem.h), which the system
// lets go of when its holder dies, so a "name.lock" found by the holder of the FolderLock was left
// by a writer that died and is cleared.

#include <string>

#include "platform/FileSystem.h"

// Replaces name in the locked folder by contents, atomically. On failure returns false with the
// reason in error, removes the lock and leaves name as it was.
bool replaceKeptFile(const FolderLock& folder, const std::string& name, const std::string& contents,
                     std::string& error);

// The whole file, or false with the reason (a directory, unreadable, ...). Missing is reported
// as false with missing set.
bool readKeptFile(const std::string& path, std::string& contents, bool& missing, std::string& error);

// Creates folder and the folders above it (mode 0700 for new ones); false with the reason.
bool makeFolders(const std::string& folder, std::string& error);

// Moves a damaged file aside as "name.bad" (or "name.bad.2", ... when that is taken), never
// deleting anything. Returns the new path, or "" when the move failed.
std::string moveAside(const std::string& path);

// $XDG_DATA_HOME/kesto, or ~/.local/share/kesto; "" when neither is known. A relative
// XDG_DATA_HOME is ignored, as the base-directory conventions ask.
std::string playerDataFolder();
