#include "locale/Language.h"

#include <cstdlib>

#include "platform/Platform.h"

namespace {

std::vector<std::string> split(const std::string& list, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(separator, start), list.size());
        if (end > start)
            parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "de_DE.UTF-8@euro" -> "de_DE".
std::string withoutCodesetAndModifier(const std::string& locale)
{
    return locale.substr(0, locale.find_first_of(".@"));
}

// What the game's own variables say, a list as LANGUAGE spells it, else what the machine's own
// interface languages are where no variable says it (Windows); "" when nothing is set.
std::string chosenList(const std::string& setting, const Environment& environment)
{
    if (!setting.empty())
        return setting;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(name);
        if (value && *value)
            return value;
    }
    return preferredLanguages();
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name fit to be a folder of the catalogues: letters, '_' and digits after the first letter.
bool plausibleName(const std::string& name)
{
    if (name.empty() || name.size() > 16 || !isAsciiLetter(name[0]))
        return false;
    for (char c : name) {
        if (!isAsciiLetter(c) && c != '_' && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

} // namespace

Environment processEnvironment()
{
    return [](const char* name) { return static_cast<const char*>(std::getenv(name)); };
}

bool isEnglish(const std::string& language)
{
    return language == "C" || language == "POSIX" || language == "en" || language.rfind("en_", 0) == 0;
}

std::vector<std::string> wantedLanguages(const std::string& setting, const Environment& environment)
{
    std::vector<std::string> wanted;
    for (const std::string& entry : split(chosenList(setting, environment), ':')) {
        const std::string language = withoutCodesetAndModifier(entry);
        if (isEnglish(language)) {
            wanted.push_back("en");
            break;
        }
        // A folder name from the environment: nothing that could climb out of the catalogues.
        if (!plausibleName(language))
            continue;
        wanted.push_back(language);
        const std::string base = language.substr(0, language.find('_'));
        if (base != language)
            wanted.push_back(base);
    }
    return wanted;
}
