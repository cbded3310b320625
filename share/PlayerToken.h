#pragma once
// The player's secret for the times board: made on first use from the system's random source,
// kept in the player's data folder as "board-token" (mode 0600), never shown or printed. The board
// keeps only its hash; whoever holds it may send times under the player's name.

#include <string>

inline constexpr const char* kTokenFileName = "board-token";

// The token kept in folder, made and kept there when there is none (or it is damaged). "" with
// the reason in error when none can be read or kept.
std::string playerToken(const std::string& folder, std::string& error);

// 43 characters of [A-Za-z0-9_-] (256 bits) from the system's random source.
std::string newToken();
