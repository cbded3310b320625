/*
 * Decodes UTF-8 strictly, one sequence per call. decodeUtf8 takes the length and first bits from
 * the lead byte, adds six bits per continuation byte, then checks the finished value; the validity
 * test and the count both walk the text through it.
 */
#include "locale/Utf8.h"

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

struct Lead {
    std::size_t length;
    char32_t bits;    // the lead byte's value bits
    char32_t minimum; // the smallest code point this length may carry (shorter is overlong)
};

// Continuation bytes (0x80 to 0xBF) and 0xF8 upwards cannot start a sequence.
bool leadOf(unsigned char byte, Lead& lead)
{
    if (byte < 0x80)
        lead = {1, byte, 0};
    else if ((byte & 0xE0) == 0xC0)
        lead = {2, byte & 0x1Fu, 0x80};
    else if ((byte & 0xF0) == 0xE0)
        lead = {3, byte & 0x0Fu, 0x800};
    else if ((byte & 0xF8) == 0xF0)
        lead = {4, byte & 0x07u, 0x10000};
    else
        return false;
    return true;
}

} // namespace

Utf8Step decodeUtf8(std::string_view text, std::size_t at)
{
    const Utf8Step broken{kNotUtf8, 1, false};
    Lead lead{};
    // The length check keeps the loop below from reading past the end of text.
    if (!leadOf(static_cast<unsigned char>(text[at]), lead) || text.size() - at < lead.length)
        return broken;
    char32_t codePoint = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte))
            return broken;
        // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // C0 80 would decode to 0, below the two-byte minimum of 0x80, so it is rejected.
    if (codePoint < lead.minimum || surrogate || codePoint > 0x10FFFF)
        return broken;
    return {codePoint, lead.length, true};
}

bool isValidUtf8(std::string_view text)
{
    bool valid = true;
    forEachCodePoint(text, [&](char32_t, bool ok) { valid = valid && ok; });
    return valid;
}

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    forEachCodePoint(text, [&](char32_t, bool) { ++count; });
    return count;
}

bool isControl(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}
