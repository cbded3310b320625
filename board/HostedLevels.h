#pragma once
// The levels a board takes runs for: the level files it was given (the shipped sets' folder, and
// any folder a keeper adds), each known by its name and the SHA-256 of its bytes. A run is
// replayed on exactly that file, so a run made on another version of a level is refused.

#include <map>
#include <string>
#include <vector>

struct HostedLevel {
    std::string path;
    std::string hash;  // SHA-256 of the file, hex
    std::string bytes; // as read: a file edited later is not what the hash names
};

class HostedLevels {
public:
    // Every NAME.txt in the folders but order.txt; a name in a later folder replaces an earlier
    // one. False with a message when a folder cannot be read or holds no level.
    bool load(const std::vector<std::string>& folders, std::string& error);

    const HostedLevel* find(const std::string& name) const;
    const std::map<std::string, HostedLevel>& all() const { return levels_; }

    // A working folder for replays: assets/ as in the game's data folder (assetsFolder), its
    // levels/ holding these levels beside the data's own order and author runs. False with a
    // message when it cannot be made.
    bool makeReplayFolder(const std::string& assetsFolder, const std::string& folder, std::string& error) const;

private:
    std::map<std::string, HostedLevel> levels_;
};
