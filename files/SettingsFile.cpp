#include "files/SettingsFile.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

#include "files/KeptFile.h"
#include "files/SettingsLines.h"
#include "files/UserFolders.h"
#include "platform/FileSystem.h"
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

// What the last refusal said: a slider dragged over a file that cannot be written says it once,
// and a refusal for another reason is said too.
std::string told;

void sayOnce(const std::string& line)
{
    if (line == told)
        return;
    told = line;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The file's own end of line, for the lines the writer adds.
std::string endOfLineOf(const std::string& text)
{
    const std::size_t newline = text.find('\n');
    return newline != std::string::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool ofKey(const SettingsLine& line, const std::string& section, const std::string& key)
{
    return line.kind == SettingsLine::Kind::Pair && sameName(line.section, section) && sameName(line.name, key);
}

// Whether a key added before lines[from] would take the next line that is not blank into its value:
// an indented line that the reader read as a line of its own only because no key came before it (a
// header indented right below another header). Comments are never joined.
bool takesIntoValue(const std::vector<SettingsLine>& lines, std::size_t from)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        const SettingsLine& line = lines[i];
        if (line.kind == SettingsLine::Kind::Blank)
            continue;
        return line.kind != SettingsLine::Kind::Comment && !line.text.empty() &&
               std::isspace(static_cast<unsigned char>(line.text[0])) != 0;
    }
    return false;
}

} // namespace

std::string withSetting(const std::string& text, const std::string& section, const std::string& key,
                        const std::string& value, bool addMissing)
{
    using Kind = SettingsLine::Kind;
    // The reader takes the text as a C string: nothing after a NUL (a damaged file's tail) is read,
    // so nothing after it is kept, and a line the writer adds is never lost behind one.
    const std::string read = text.substr(0, text.find('\0'));
    std::vector<SettingsLine> lines = readSettingsLines(read);
    const std::string eol = endOfLineOf(read);
    // The reader joins every line of the key (a repeat, a continuation) into its value: the first
    // line gets the new value and the others go, so that the value read back is the new one alone.
    long first = -1;
    std::vector<bool> dropped(lines.size(), false);
    std::vector<bool> edited(lines.size(), false);
    long lastOfSection = -1; // the last line in the section that is not blank
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SettingsLine& line = lines[i];
        if (ofKey(line, section, key)) {
            if (first < 0) {
                first = static_cast<long>(i);
                std::string rest = line.text.substr(line.valueEnd);
                // An empty value before an inline comment ("key = ; note"): the comment keeps a
                // blank before it, or the reader would take it into the value.
                if (!rest.empty() && rest[0] == ';')
                    rest = " " + rest;
                line.text = line.text.substr(0, line.valueBegin) + value + rest;
                edited[i] = true;
            } else {
                dropped[i] = true;
            }
        } else if (line.kind == Kind::Continuation && ofKey(lines[static_cast<std::size_t>(line.pair)], section, key)) {
            dropped[i] = true;
        }
        if (!dropped[i] && line.kind != Kind::Blank && sameName(line.section, section))
            lastOfSection = static_cast<long>(i);
    }
    const bool addKey = first < 0 && addMissing;
    if (addKey && lastOfSection >= 0 && takesIntoValue(lines, static_cast<std::size_t>(lastOfSection) + 1))
        lastOfSection = -1; // the key goes under a header of its own at the end
    std::string out;
    bool cut = false; // out ends inside a line the reader would join to what follows
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (dropped[i])
            continue;
        // A piece of a long line that now follows something else starts a line of its own.
        if (cut && (i == 0 || dropped[i - 1] || edited[i - 1]))
            out += eol;
        out += lines[i].text;
        cut = !lines[i].endsLine;
        if (lines[i].endsLine)
            out += "\n";
        if (addKey && static_cast<long>(i) == lastOfSection) {
            if (cut)
                out += eol;
            out += key + " = " + value + eol;
            cut = false;
        }
    }
    if (addKey && lastOfSection < 0) {
        if (cut)
            out += eol;
        if (!out.empty())
            out += eol;
        out += "[" + section + "]" + eol + key + " = " + value + eol;
    }
    return out;
}

bool keepPlayerSettings = true;

bool keepSettings(const std::vector<SettingChange>& changes, bool addMissing)
{
    if (!keepPlayerSettings)
        return true;
    const std::string own = userSettingsPath();
    if (own.empty()) {
        sayOnce("Settings not saved: no home folder; the change holds for this session");
        return false;
    }
    // Written through a symbolic link: the file it names is replaced, in its own folder.
    const std::string path = linkTarget(own);
    if (path.empty()) {
        sayOnce("Settings not saved (" + own + ": a loop of symbolic links); the change holds for this session");
        return false;
    }
    // Replacing it would be allowed by a writable folder, but the player said the file stays. Named
    // by the path the player knows (a link's target may read "kesto/../../dotfiles/kesto.ini").
    if (isReadOnlyFile(path)) {
        sayOnce("Settings not saved (" + own + " is read-only); the change holds for this session");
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
    if (!replaceKeptFile(lock, path.substr(path.rfind('/') + 1), text, error)) {
        sayOnce("Settings not saved in " + path + " (" + error + "); the change holds for this session");
        return false;
    }
    return true;
}
