#pragma once
// Changes the game makes to the player's settings file ($XDG_CONFIG_HOME/kesto/settings.ini, made
// from the data folder's when the player has none): one value at a time, every other line kept as
// the player wrote it (comments, blank lines, lines the game does not understand, their order),
// the file replaced atomically like the records (see KeptFile.h).

#include <string>
#include <vector>

// The settings in the data folder; the player's own file (userSettingsPath()) wins when it exists.
inline constexpr const char* kSettingsPath = "assets/settings.ini";

// The settings text with key in section set to value. Each line of that key in that section (both
// named in any letter case, as the reader matches them) gets the new value; what follows the value
// on its line (a " ; comment") stays. A key the text lacks is added after the section's last line,
// and a section it lacks is added at the end. With addMissing false a missing key stays missing.
std::string withSetting(const std::string& text, const std::string& section, const std::string& key,
                        const std::string& value, bool addMissing = true);

// False: keepSettings writes nothing and the changes hold for the run (a replayed recording must
// not rewrite the settings of whoever replays it).
extern bool keepPlayerSettings;

struct SettingChange {
    std::string section;
    std::string key;
    std::string value;
};

// Writes the values into the player's settings file, in one replacement. A file that cannot be
// read or written, or that the player made read-only, prints one line (once a session) and
// returns false: the changes then hold for this session only, and the file stays as it was.
bool keepSettings(const std::vector<SettingChange>& changes, bool addMissing = true);
