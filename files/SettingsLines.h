#pragma once
// The settings file's lines as its reader (libinih's INIReader, as Debian builds it) sees them, so
// that the writer changes exactly the lines the reader takes a value from. The reader reads a line
// at a time into a 200-byte buffer (a longer line goes on as the next one), skips a UTF-8
// byte-order mark at the start, trims blanks, takes ';' and '#' at the start of a line and ';'
// after a blank as comments, and a section name as written between its brackets; an indented line
// continues the value of the previous pair, unless no pair came since the last section header.

#include <string>
#include <vector>

struct SettingsLine {
    enum class Kind { Blank, Comment, Header, Pair, Continuation, Unread };
    Kind kind = Kind::Blank;
    std::string text;     // the bytes of the line (a piece of a longer one), without its end of line
    bool endsLine = true; // a '\n' followed it in the file (false: cut, or the file's last line)
    std::string section;  // the section the reader is in here (a header: the one it opens)
    std::string name;     // Pair: its key; Continuation: the key whose value it continues
    std::size_t valueBegin = 0; // Pair, Continuation: where the value's text starts and ends
    std::size_t valueEnd = 0;
    long pair = -1;       // Continuation: the index of the pair it continues
};

// The reader reads at most this many bytes of a line at once (with its '\n').
inline constexpr std::size_t kSettingsLineBuffer = 200;

// The lines of text; joining each text and a '\n' where endsLine gives text back byte for byte.
std::vector<SettingsLine> readSettingsLines(const std::string& text);
