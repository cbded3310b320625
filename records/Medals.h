#pragma once
// Medals: bronze, silver and gold times for each level, and the author's time above them. A run
// as fast as a medal's time earns it. By default the three follow from the author time; a level
// file may set them (its `medals` line), and a level with neither has no medals.

#include <string>

#include "game/LevelFile.h"

enum class Medal { None, Bronze, Silver, Gold, Author };

// The medals a level offers at most: bronze, silver, gold and the author's.
inline constexpr int kMedalsPerLevel = 4;

// Times in fixed steps of 1/60 s; 0 for a medal the level does not offer.
struct MedalTimes {
    long gold = 0;
    long silver = 0;
    long bronze = 0;
    long author = 0;

    bool any() const { return bronze > 0; }
    // How many medals the level offers: 4 with an author time, 3 with medal times alone, 0 else.
    int offered() const;
    // The time a medal asks; 0 when the level does not offer it (and for Medal::None).
    long timeOf(Medal medal) const;
};

// Gold, silver and bronze a fixed share slower than the author time (see Medals.cpp); nothing
// without an author time (authorSteps 0).
MedalTimes medalTimesFromAuthor(long authorSteps);

// The level's medal times: its medals line where it has one, else from the author time
// (authorSteps, 0 without an author run). A medals line whose gold is not slower than the author
// time cannot be right: problem then says why, and the medals follow the author time.
MedalTimes medalTimesOf(const MedalLine& line, long authorSteps, std::string& problem);

// The best medal a run of steps earns.
Medal medalFor(long steps, const MedalTimes& times);
// The medal above medal that the level offers, or Medal::None when medal is its best.
Medal nextMedal(Medal medal, const MedalTimes& times);

// "bronze", "silver", "gold", "author", "-" for none: the records' and the state line's word.
const char* medalWord(Medal medal);
// The word back; false for one that is none of them.
bool medalFromWord(const std::string& word, Medal& medal);
// The medal's name: "none", "bronze", ..., "author" (standard output's), and on screen, in the
// player's language.
const char* englishMedalName(Medal medal);
std::string medalName(Medal medal);

// How many medals a medal stands for in the title's count: gold counts bronze and silver too.
inline int medalCount(Medal medal)
{
    return static_cast<int>(medal);
}
