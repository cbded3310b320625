/*
 * The text is first cut into the pieces the reader's buffer would hold, then one forward pass
 * gives each piece its kind, section, key and value range. The section and the last pair carry
 * over from piece to piece, so a piece's kind depends on those before it. Offsets count from the
 * start of the piece's own text, which is left untrimmed, so a caller can swap the value and keep
 * the bytes around it.
 */
#include "files/SettingsLines.h"

#include <cctype>
#include <cstring>

namespace {

bool blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where one of stops, or an inline comment (a ';' right after a blank), is found in
// text[from, end); end when neither is.
std::size_t stopOrComment(const std::string& text, std::size_t from, std::size_t end, const char* stops)
{
    // Starts false, so a ';' at from itself is no comment: "key=;x" has the value ";x", while "key
    // = ;x" has an empty one.
    bool afterBlank = false;
    for (std::size_t i = from; i < end; ++i) {
        // strchr also matches the NUL that closes stops, so end must not lie beyond a NUL in the
        // text.
        if (stops && std::strchr(stops, text[i]))
            return i;
        if (afterBlank && text[i] == ';')
            return i;
        afterBlank = blank(text[i]);
    }
    return end;
}

std::size_t skipBlanks(const std::string& text, std::size_t from, std::size_t end)
{
    while (from < end && blank(text[from]))
        ++from;
    return from;
}

std::size_t trimEnd(const std::string& text, std::size_t begin, std::size_t end)
{
    while (end > begin && blank(text[end - 1]))
        --end;
    return end;
}

// The pieces the reader's buffer cuts the text into.
std::vector<SettingsLine> piecesOf(const std::string& text)
{
    std::vector<SettingsLine> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        SettingsLine piece;
        const std::size_t newline = text.find('\n', at);
        // The '\n' needs one of the 199 bytes too: 198 bytes and a '\n' fit, while a line of 199
        // becomes one full piece and then an empty one that ends the line.
        if (newline != std::string::npos && newline - at < kSettingsLineBuffer - 1) {
            piece.text = text.substr(at, newline - at);
            at = newline + 1;
        } else {
            piece.text = text.substr(at, kSettingsLineBuffer - 1);
            at += piece.text.size();
            piece.endsLine = false;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace

std::vector<SettingsLine> readSettingsLines(const std::string& text)
{
    using Kind = SettingsLine::Kind;
    std::vector<SettingsLine> lines = piecesOf(text);
    std::string section;
    std::string previousName; // the last pair's key since the last header ("" right after one)
    long previousPair = -1;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        SettingsLine& line = lines[index];
        const std::string& t = line.text;
        // A NUL ends the line for the reader, which works on C strings.
        std::size_t begin = 0;
        const std::size_t nul = t.find('\0');
        std::size_t end = nul == std::string::npos ? t.size() : nul;
        if (index == 0 && t.compare(0, 3, "\xEF\xBB\xBF") == 0 && end >= 3)
            begin = 3;
        end = trimEnd(t, begin, end);
        const std::size_t start = skipBlanks(t, begin, end);
        line.section = section;
        if (start == end)
            continue; // blank
        if (t[start] == ';' || t[start] == '#') {
            line.kind = Kind::Comment;
        } else if (!previousName.empty() && start > 0) {
            // Indented (or after the byte-order mark): more of the previous pair's value.
            line.kind = Kind::Continuation;
            line.name = previousName;
            line.pair = previousPair;
            line.valueBegin = start;
            line.valueEnd = trimEnd(t, start, stopOrComment(t, start, end, nullptr));
        } else if (t[start] == '[') {
            const std::size_t close = stopOrComment(t, start + 1, end, "]");
            if (close < end && t[close] == ']') {
                line.kind = Kind::Header;
                section = t.substr(start + 1, close - start - 1);
                line.section = section;
                previousName.clear();
                previousPair = -1;
            } else {
                // The section and the previous pair stay as they were, so an indented line after
                // this one still continues that pair.
                line.kind = Kind::Unread;
            }
        } else {
            // In "speed = 5 ; fast" the separator is at 6, the name is bytes 0 to 4, and the value
            // begins at 8 and ends before 9, trimmed back from the ';' at 10.
            const std::size_t separator = stopOrComment(t, start, end, "=:");
            if (separator < end && (t[separator] == '=' || t[separator] == ':')) {
                line.kind = Kind::Pair;
                line.name = t.substr(start, trimEnd(t, start, separator) - start);
                const std::size_t valueEnd = stopOrComment(t, separator + 1, end, nullptr);
                line.valueBegin = skipBlanks(t, separator + 1, valueEnd);
                line.valueEnd = trimEnd(t, line.valueBegin, valueEnd);
                // An empty key ("= 5") leaves this empty, so an indented line below it is not
                // taken as a continuation.
                previousName = line.name;
                previousPair = static_cast<long>(index);
            } else {
                line.kind = Kind::Unread;
            }
        }
    }
    return lines;
}
