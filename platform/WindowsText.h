#pragma once
// Within platform/ only: the game's UTF-8 strings to Windows' UTF-16 and back, for the wide ("W")
// calls, which take every name a folder may have (the narrow ones only the code page's).

#include <string>

std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

// A path for the wide calls: '/' as '\', and absolute ones past MAX_PATH's 260 characters with the
// "\\?\" prefix that lifts the limit.
std::wstring widePath(const std::string& path);
