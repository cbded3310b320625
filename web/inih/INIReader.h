#pragma once

#include <cstddef>
#include <map>
#include <string>

// The browser build's settings reader. Debian's archive serves no source of libinih, so this is
// the part of its INIReader the game calls, reading files the way libinih 55 (as Debian builds it)
// does: ';' and '#' open a comment line, " ;" an inline comment, '=' or ':' part a name from its
// value, an indented line continues the previous value, a repeated name adds a line to its value,
// and names and sections match whatever their case.
class INIReader {
public:
    explicit INIReader(const std::string& filename);
    // The text of a file already read.
    INIReader(const char* buffer, std::size_t size);

    // 0 when every line read, -1 when the file could not be opened, else the first bad line.
    int ParseError() const { return error_; }

    std::string Get(const std::string& section, const std::string& name, const std::string& fallback) const;
    long GetInteger(const std::string& section, const std::string& name, long fallback) const;
    double GetReal(const std::string& section, const std::string& name, double fallback) const;
    bool GetBoolean(const std::string& section, const std::string& name, bool fallback) const;
    bool HasValue(const std::string& section, const std::string& name) const;

private:
    void parse(const std::string& text);
    void add(const std::string& section, const std::string& name, const std::string& value);

    int error_ = 0;
    std::map<std::string, std::string> values_;
};
