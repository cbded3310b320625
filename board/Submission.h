#pragma once
// What a game sends the board, read strictly at the edge: a JSON object of exactly these fields,
// each of its type and within its limits.
//
//   {"level": "village", "levelHash": "<sha-256 of the level file, hex>", "steps": 5213,
//    "player": "Lumi", "token": "<the player's secret>", "run": "<the run file>"}

#include <string>

struct Submission {
    std::string level;
    std::string levelHash;
    long steps = 0;       // the time claimed, in fixed steps of 1/60 s
    std::string player;
    std::string token;
    std::string run;
};

// False with why (as the game shows it) when the body is not such an object.
bool readSubmission(const std::string& body, Submission& submission, std::string& reason);

// The name rules (BoardLimits.h): length in letters, which letters, where spaces go.
bool isPlayerName(const std::string& name);
// The same name in the form two players' names are told apart by: "Lumi" and "lumi" are one.
std::string nameKey(const std::string& name);
bool isToken(const std::string& token);

// A token is kept only as its SHA-256; hashes are compared in time that does not depend on where
// they first differ.
std::string tokenHash(const std::string& token);
bool sameHash(const std::string& a, const std::string& b);
