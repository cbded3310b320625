/*
 * Keeps at most one loaded catalogue, which both tr overloads consult; without one, or without an
 * entry, the English text comes back unchanged. useLanguage finds and loads that catalogue,
 * walking the wanted languages in order, and useEnglish drops it.
 */
#include "locale/Translation.h"

#include <cstdio>
#include <optional>

#include "locale/Catalogue.h"
#include "locale/Language.h"
#include "platform/FileSystem.h"

namespace {

std::optional<Catalogue> catalogueInUse;

bool isFile(const std::string& path)
{
    return isRegularFile(path);
}

} // namespace

// A translated result points into the catalogue in use, so it must not be kept across useLanguage
// or useEnglish.
const char* tr(const char* text)
{
    if (!catalogueInUse)
        return text;
    const std::string* translation = catalogueInUse->find(text);
    return translation ? translation->c_str() : text;
}

std::string tr(const std::string& text)
{
    if (!catalogueInUse)
        return text;
    const std::string* translation = catalogueInUse->find(text);
    return translation ? *translation : text;
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next != values.end())
                text += *next++;
            // Skips the 's' even when the values have run out: "%s of %s" with the single value
            // "3" gives "3 of ".
            ++i;
        } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
            text += '%';
            ++i;
        } else {
            // A '%' before any other character, or at the very end, is copied as it stands.
            text += pattern[i];
        }
    }
    return text;
}

std::string catalogueFolder(const std::string& executable)
{
    if (executable.empty())
        return "";
    const std::string folder = parentFolder(executable);
    // The installed layout comes before the build tree's, so it wins when both folders exist.
    for (const std::string& candidate : {parentFolder(folder) + "/share/locale", folder + "/locale"}) {
        if (isFolder(candidate))
            return candidate;
    }
    return "";
}

std::string catalogueFile(const std::string& folder, const std::string& language)
{
    return folder + "/" + language + "/LC_MESSAGES/kesto.mo";
}

void useEnglish()
{
    catalogueInUse.reset();
}

std::string useLanguage(const std::string& setting, const std::string& folder)
{
    // Dropped first, so that each path returning "en" really leaves English in use.
    useEnglish();
    const std::vector<std::string> wanted = wantedLanguages(setting, processEnvironment());
    for (const std::string& language : wanted) {
        if (language == "en")
            return "en";
        const std::string file = catalogueFile(folder, language);
        // A missing file only moves on to the next name, as from "de_DE" to "de"; a file that
        // exists but cannot be read ends the search below.
        if (folder.empty() || !isFile(file))
            continue;
        std::string why;
        catalogueInUse = Catalogue::read(file, why);
        if (catalogueInUse)
            return language;
        std::printf("Language %s: %s; English instead\n", language.c_str(), why.c_str());
        return "en";
    }
    // A setting that names no language at all ("../x") is as unknown as one without a catalogue.
    const std::string asked = wanted.empty() ? setting : wanted.front();
    if (!asked.empty())
        std::printf("Language %s: no translation; English instead\n", asked.c_str());
    return "en";
}
