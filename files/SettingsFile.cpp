#include "files/SettingsFile.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

#include "files/KeptFile.h"
#include "platform/FileSystem.h"
#include "files/UserFolders.h"
#include "render/DataPaths.h"

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// One line as the reader sees it.
struct Line {
    std::string text;
    std::string section; // the section it is in ("" before the first header)
    bool header = false;
    std::size_t valueBegin = 0; // for a pair: where its value starts and ends
    std::size_t valueEnd = 0;
    std::string name;           // for a pair: its key, trimmed
};

// Where a pair's value ends: before an inline comment (a ';' after a blank) or the line's end,
// blanks before either left out.
std::size_t valueEndOf(const std::string& text, std::size_t begin)
{
    std::size_t end = text.size();
    for (std::size_t i = begin; i < text.size(); ++i) {
        if (text[i] == ';' && i > 0 && blank(text[i - 1])) {
            end = i;
            break;
        }
    }
    while (end > begin && blank(text[end - 1]))
        --end;
    return end;
}

Line readLine(const std::string& text, const std::string& section)
{
    Line line;
    line.text = text;
    line.section = section;
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    // An indented line after a pair continues its value: never a pair of its own.
    if (start == text.size() || start > 0 || text[start] == ';' || text[start] == '#')
        return line;
    if (text[start] == '[') {
        const std::size_t close = text.find(']', start);
        if (close != std::string::npos) {
            line.header = true;
            line.section = trimmed(text.substr(start + 1, close - start - 1));
        }
        return line;
    }
    const std::size_t separator = text.find_first_of("=:", start);
    if (separator == std::string::npos)
        return line;
    line.name = trimmed(text.substr(start, separator - start));
    line.valueBegin = separator + 1;
    while (line.valueBegin < text.size() && blank(text[line.valueBegin]))
        ++line.valueBegin;
    line.valueEnd = valueEndOf(text, line.valueBegin);
    return line;
}

bool told = false;

void sayOnce(const std::string& line)
{
    if (told)
        return;
    told = true;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

std::string withSetting(const std::string& text, const std::string& section, const std::string& key,
                        const std::string& value, bool addMissing)
{
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string current;
    for (std::string raw; std::getline(in, raw);) {
        lines.push_back(readLine(raw, current));
        current = lines.back().section;
    }
    bool found = false;
    long lastOfSection = -1; // the last non-blank line in the section
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (!sameName(line.section, section))
            continue;
        if (!trimmed(line.text).empty())
            lastOfSection = static_cast<long>(i);
        if (line.header || line.name.empty() || !sameName(line.name, key))
            continue;
        line.text = line.text.substr(0, line.valueBegin) + value + line.text.substr(line.valueEnd);
        found = true;
    }
    std::vector<std::string> out;
    bool lastIsTheFilesLast = !lines.empty(); // nothing was added after the file's last line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.push_back(lines[i].text);
        if (!found && addMissing && static_cast<long>(i) == lastOfSection) {
            out.push_back(key + " = " + value);
            lastIsTheFilesLast = i + 1 < lines.size();
        }
    }
    if (!found && addMissing && lastOfSection < 0) {
        if (!out.empty())
            out.push_back("");
        out.push_back("[" + section + "]");
        out.push_back(key + " = " + value);
        lastIsTheFilesLast = false;
    }
    std::string joined;
    for (const std::string& line : out)
        joined += line + "\n";
    // A last line the player left without an end of line keeps lacking one.
    if (lastIsTheFilesLast && !text.empty() && text.back() != '\n')
        joined.pop_back();
    return joined;
}

bool keepPlayerSettings = true;

bool keepSettings(const std::vector<SettingChange>& changes, bool addMissing)
{
    if (!keepPlayerSettings)
        return true;
    const std::string path = userSettingsPath();
    if (path.empty()) {
        sayOnce("Settings not saved: no home folder; the change holds for this session");
        return false;
    }
    const std::string folder = parentFolder(path);
    std::string error;
    if (!makeFolders(folder, error)) {
        sayOnce("Settings not saved (" + error + "); the change holds for this session");
        return false;
    }
    FolderLock lock(folder);
    std::string text;
    bool missing = false;
    // Read under the lock: another game's change made meanwhile is kept.
    if (!readKeptFile(path, text, missing, error) && !missing) {
        sayOnce("Settings not saved (" + error + "); the change holds for this session");
        return false;
    }
    if (missing && !readKeptFile(dataPath(kSettingsPath), text, missing, error))
        text.clear(); // no installed file to start from: the player's file holds just this
    for (const SettingChange& change : changes)
        text = withSetting(text, change.section, change.key, change.value, addMissing);
    if (!replaceKeptFile(lock, "settings.ini", text, error)) {
        sayOnce("Settings not saved in " + path + " (" + error + "); the change holds for this session");
        return false;
    }
    return true;
}
