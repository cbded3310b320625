#include "files/SettingRange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <INIReader.h>

void warnSetting(const char* section, const char* key, const std::string& found, const std::string& used)
{
    std::cout << "WARNING: settings [" << section << "] " << key << " = " << found << " is out of range, using "
              << used << std::endl;
}

std::string settingText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

int checkedInteger(const INIReader& reader, const char* section, const char* key, int fallback, long low, long high)
{
    const long value = reader.GetInteger(section, key, fallback);
    // The reader takes the digits before anything else: "1e400" would be 1 and "1.5e3" 1. A value
    // that reads on as a real is that real: a whole number in range is used, anything else refused.
    const std::string text = reader.Get(section, key, "");
    char* integerEnd = nullptr;
    char* realEnd = nullptr;
    std::strtol(text.c_str(), &integerEnd, 0);
    const double real = std::strtod(text.c_str(), &realEnd);
    if (integerEnd > text.c_str() && realEnd > integerEnd) {
        if (std::isfinite(real) && real == std::floor(real) && real >= static_cast<double>(low) &&
            real <= static_cast<double>(high))
            return static_cast<int>(real);
        warnSetting(section, key, text, std::to_string(fallback));
        return fallback;
    }
    if (value >= low && value <= high)
        return static_cast<int>(value);
    warnSetting(section, key, reader.Get(section, key, ""), std::to_string(fallback));
    return fallback;
}

float checkedReal(const INIReader& reader, const char* section, const char* key, float fallback, double low,
                  double high)
{
    // Narrowed first: a double that overflows a float is as unusable as infinity itself.
    const float value = static_cast<float>(reader.GetReal(section, key, fallback));
    if (std::isfinite(value) && value > low && value < high)
        return value;
    warnSetting(section, key, reader.Get(section, key, ""), settingText(fallback));
    return fallback;
}
