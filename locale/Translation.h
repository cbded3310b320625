#pragma once
// The texts the player reads on screen, in the player's language. Code writes them in English and
// passes them through tr() where they are drawn; po/ holds the catalogues (xgettext finds the
// texts by the names tr and translatable). Standard output stays English: scripts read it.

#include <initializer_list>
#include <string>
#include <string_view>

class Catalogue;

// The translation of text in the language in use, or text itself (English, or no translation).
const char* tr(const char* text);
std::string tr(const std::string& text);

// Marks a text in a table for the catalogues; it is translated where it is drawn, with tr().
constexpr const char* translatable(const char* text)
{
    return text;
}

// pattern with each "%s" replaced by the next of values, in order ("%%" is a percent sign). A
// translated pattern with fewer or more "%s" than values still gives a whole text: missing values
// are left out, extra "%s" stay empty.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// Where the compiled catalogues (LANG/LC_MESSAGES/kesto.mo) of this program are: beside it as the
// data folder is (PREFIX/share/locale for PREFIX/games/kesto), else the build tree's "locale/"
// beside the program; "" when neither is a folder.
std::string catalogueFolder(const std::string& executable);

// Chooses the language (the settings' [game] language, else the environment, see Language.h)
// and loads its catalogue from folder. A language without a catalogue there, or a catalogue that
// cannot be read, prints one line and leaves English. Returns the language in use ("en" for
// English).
std::string useLanguage(const std::string& setting, const std::string& folder);

// English again: no catalogue.
void useEnglish();

// The catalogue file of language in folder.
std::string catalogueFile(const std::string& folder, const std::string& language);
