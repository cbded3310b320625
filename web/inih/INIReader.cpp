/*
 * Reads INI text into one flat map and answers typed lookups from it. Both constructors hand the
 * whole text to parse, which cuts it into bounded lines, carries the current section and last name
 * from line to line, and passes each value to add. The getters build the same lower-cased key that
 * add stored under, so case never matters. A failed conversion gives the caller's fallback, while
 * a bad line is only recorded in error_ and parsing goes on.
 */
#include "INIReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// libinih reads a line at a time into a buffer of this many bytes; a longer line goes on as the
// next one.
constexpr int kMaxLine = 200;

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names read by parse are cut at their first '=' and so hold none, which keeps the joined key
// unambiguous. A name before any section header is stored as "=name".
std::string key(const std::string& section, const std::string& name)
{
    return lowered(section + "=" + name);
}

std::string trimmedRight(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

std::size_t firstNonSpace(const std::string& text, std::size_t from = 0)
{
    while (from < text.size() && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    return from;
}

// Where an inline comment (a ';' after white space) or one of `stops` begins, else the end.
std::size_t valueEnd(const std::string& text, std::size_t from, const char* stops)
{
    // Starts false, so a ';' directly at `from` is text: "name=;x" has the value ";x".
    bool afterSpace = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        // strchr also matches the terminating NUL of `stops`, so the text must hold no NUL; parse
        // cuts the line at the first one.
        if (stops && std::strchr(stops, text[i]))
            return i;
        if (afterSpace && text[i] == ';')
            return i;
        afterSpace = std::isspace(static_cast<unsigned char>(text[i])) != 0;
    }
    return text.size();
}

} // namespace

INIReader::INIReader(const std::string& filename)
{
    std::FILE* file = std::fopen(filename.c_str(), "r");
    if (!file) {
        // The map stays empty, so lookups give their fallbacks.
        error_ = -1;
        return;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    parse(text);
}

INIReader::INIReader(const char* buffer, std::size_t size)
{
    parse(std::string(buffer, size));
}

void INIReader::parse(const std::string& text)
{
    std::string section;
    std::string previousName;
    int lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        // As fgets into libinih's buffer: up to its size less one, or through the next '\n'.
        const std::size_t newline = text.find('\n', at);
        // At most 199 bytes are taken. A line of 250 characters and its newline becomes pieces of
        // 199 and 52 bytes, each counted in lineNumber and parsed on its own.
        const std::size_t length = newline != std::string::npos && newline - at < kMaxLine - 1
                                       ? newline + 1 - at
                                       : std::min<std::size_t>(kMaxLine - 1, text.size() - at);
        ++lineNumber;
        std::string line = text.substr(at, length);
        at += length;
        // The reader works on C strings: a NUL ends the line.
        line = line.substr(0, line.find('\0'));
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        // Also drops the newline and the '\r' of a CRLF file.
        line = trimmedRight(line);
        const std::size_t start = firstNonSpace(line);
        bool bad = false;
        if (start >= line.size() || line[start] == ';' || line[start] == '#') {
            // A blank line or a comment.
        } else if (!previousName.empty() && start > 0) {
            // An indented "b = 2" after a name lands here whole, as value text and not as a new
            // pair.
            const std::string value = trimmedRight(line.substr(start, valueEnd(line, start, nullptr) - start));
            add(section, previousName, value);
        } else if (line[start] == '[') {
            // An inline comment can end the search first: "[a ;b]" stops at the ';' and is a bad
            // line.
            const std::size_t close = valueEnd(line, start + 1, "]");
            if (close < line.size() && line[close] == ']') {
                section = line.substr(start + 1, close - start - 1);
                // Without this, an indented pair right after the header would continue a value of
                // the previous section.
                previousName.clear();
            } else {
                bad = true;
            }
        } else {
            const std::size_t equals = valueEnd(line, start, "=:");
            if (equals < line.size() && (line[equals] == '=' || line[equals] == ':')) {
                const std::string name = trimmedRight(line.substr(start, equals - start));
                // The inline comment is looked for before the value's leading space is skipped, so
                // "name = ; note" is an empty value.
                const std::size_t end = valueEnd(line, equals + 1, nullptr);
                const std::size_t valueStart = std::min(firstNonSpace(line, equals + 1), end);
                const std::string value = trimmedRight(line.substr(valueStart, end - valueStart));
                previousName = name;
                add(section, name, value);
            } else {
                bad = true;
            }
        }
        if (bad && error_ == 0)
            error_ = lineNumber;
    }
}

void INIReader::add(const std::string& section, const std::string& name, const std::string& value)
{
    // Creates the entry even for an empty value, so HasValue is true and Get returns "" rather
    // than the fallback.
    std::string& kept = values_[key(section, name)];
    // "a=1" then "a=2" gives "1\n2", but an empty first value adds no newline.
    if (!kept.empty())
        kept += "\n";
    kept += value;
}

std::string INIReader::Get(const std::string& section, const std::string& name, const std::string& fallback) const
{
    const auto found = values_.find(key(section, name));
    return found == values_.end() ? fallback : found->second;
}

long INIReader::GetInteger(const std::string& section, const std::string& name, long fallback) const
{
    const std::string text = Get(section, name, "");
    char* end = nullptr;
    // Base 0 reads "0x10" as 16 and "010" as 8. Trailing text is ignored, so "12px" gives 12.
    const long number = std::strtol(text.c_str(), &end, 0);
    return end > text.c_str() ? number : fallback;
}

double INIReader::GetReal(const std::string& section, const std::string& name, double fallback) const
{
    const std::string text = Get(section, name, "");
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    return end > text.c_str() ? number : fallback;
}

bool INIReader::GetBoolean(const std::string& section, const std::string& name, bool fallback) const
{
    const std::string text = lowered(Get(section, name, ""));
    // The whole text must match, so a name given twice ("1\n1") yields the fallback.
    if (text == "true" || text == "yes" || text == "on" || text == "1")
        return true;
    if (text == "false" || text == "no" || text == "off" || text == "0")
        return false;
    return fallback;
}

bool INIReader::HasValue(const std::string& section, const std::string& name) const
{
    return values_.count(key(section, name)) != 0;
}
