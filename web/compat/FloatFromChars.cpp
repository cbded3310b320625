#include "FloatFromChars.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

namespace {

float parse(const char* text, char** end, float)
{
    return std::strtof(text, end);
}

double parse(const char* text, char** end, double)
{
    return std::strtod(text, end);
}

template <typename Number>
std::from_chars_result numberFromChars(const char* first, const char* last, Number& value)
{
    const char* start = first;
    if (start != last && *start == '-')
        ++start;
    // strtof would skip white space, take a '+' and read "0x..." as hexadecimal: none of those
    // is a number to from_chars (a "0x1" is the number 0 followed by "x1").
    if (start == last || std::isspace(static_cast<unsigned char>(*start)) || *start == '+')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    if (last - start >= 2 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X'))
        text.resize(static_cast<std::size_t>(start - first) + 1);
    errno = 0;
    char* end = nullptr;
    const Number parsed = parse(text.c_str(), &end, Number{});
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // strtof and strtod say ERANGE for subnormal results too, which from_chars returns as
    // numbers: only what overflowed to infinity or underflowed to zero is out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed)))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

} // namespace

std::from_chars_result floatFromChars(const char* first, const char* last, float& value)
{
    return numberFromChars(first, last, value);
}

std::from_chars_result doubleFromChars(const char* first, const char* last, double& value)
{
    return numberFromChars(first, last, value);
}

std::to_chars_result floatToCharsFixed(char* first, char* last, float value)
{
    char text[128];
    int length = -1;
    if (std::isnan(value)) {
        length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // A float's exact value has at most 149 fractional digits, but 9 significant ones always
        // read back: past the first significant digit, 9 more fractional digits are enough.
        for (int digits = 0; digits <= 60; ++digits) {
            length = std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(value));
            if (length > 0 && length < static_cast<int>(sizeof text) && std::strtof(text, nullptr) == value)
                break;
        }
    }
    if (length <= 0 || length >= static_cast<int>(sizeof text) || length > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}
