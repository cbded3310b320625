#pragma once
// UTF-8, as the level files, the catalogues and the HUD carry text: decoded one code point at a
// time, every malformed byte reported rather than guessed at.

#include <cstddef>
#include <string_view>

// What a malformed sequence decodes to: the Unicode replacement character.
inline constexpr char32_t kNotUtf8 = 0xFFFD;

struct Utf8Step {
    char32_t codePoint = 0; // kNotUtf8 when the bytes are not a well-formed sequence
    std::size_t length = 0; // bytes taken: the sequence, or 1 for a malformed byte
    bool valid = false;
};

// The code point that starts at text[at] (at < text.size()). Overlong forms, surrogates, values
// above U+10FFFF and truncated sequences are not valid; each of them takes one byte, so that a
// caller walking on meets every broken byte once.
Utf8Step decodeUtf8(std::string_view text, std::size_t at);

// Calls visit(codePoint, valid) for each code point of text, in order.
template <typename Visit> void forEachCodePoint(std::string_view text, Visit&& visit)
{
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        visit(step.codePoint, step.valid);
        at += step.length;
    }
}

// True when every byte of text belongs to a well-formed sequence.
bool isValidUtf8(std::string_view text);

// The number of code points in text (a malformed byte counts as one).
std::size_t codePointCount(std::string_view text);

// C0 and C1 control characters and DEL: nothing a title or a message should hold.
bool isControl(char32_t codePoint);
