#pragma once
// Which language the player wants, as GNU gettext decides it: the settings' [game] language when
// it names one, else LANGUAGE (a colon-separated list, best first), else the first of LC_ALL,
// LC_MESSAGES and LANG that is set. "C" and "POSIX" are English.

#include <functional>
#include <string>
#include <vector>

// Reads an environment variable; nullptr when it is unset.
using Environment = std::function<const char*(const char*)>;

// The process's own environment.
Environment processEnvironment();

// The catalogue names to try, best first: "de_DE.UTF-8@euro" gives "de_DE" then "de". "en" (or
// any English) ends the list, as English needs no catalogue; so does "C".
std::vector<std::string> wantedLanguages(const std::string& setting, const Environment& environment);

// True for English and the C locale: the game's own texts, no catalogue.
bool isEnglish(const std::string& language);
