#pragma once
// SHA-256 (FIPS 180-4), for keys that a crafted file must not be able to share with another.

#include <string>

// The digest of bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& bytes);

// True for what sha256Hex gives: 64 lower-case hexadecimal digits (a key that is safe as a name).
bool isSha256Hex(const std::string& text);
