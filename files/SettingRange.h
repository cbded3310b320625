#pragma once
// Range checks for values read from the settings file. A value that parses but makes no sense
// (a negative window, a field of view of 180 degrees, a far plane before the near one) takes
// its default, and one console line names the key, the value found and the value used.

#include <limits>
#include <string>

class INIReader;

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The console line for one refused value.
void warnSetting(const char* section, const char* key, const std::string& found, const std::string& used);

// An integer in [low, high], else the default.
int checkedInteger(const INIReader& reader, const char* section, const char* key, int fallback, long low,
                   long high);

// A real strictly between low and high and finite as a float, else the default.
float checkedReal(const INIReader& reader, const char* section, const char* key, float fallback, double low,
                  double high);

// How a value is shown in the console line: as a player would write it in the file.
std::string settingText(double value);
