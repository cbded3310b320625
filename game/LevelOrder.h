#pragma once
// The order in which levels follow each other: assets/levels/order.txt, one level name a line,
// '#' starts a comment. After the last comes the first again. A line "set TITLE" begins a set of
// the levels after it, which the level select shows together under its title.

#include <string>
#include <vector>

// The names in the file, in order; a line that is not one plain name is reported and skipped.
// Empty (after one line) when the file cannot be read.
std::vector<std::string> readLevelOrder(const std::string& path);

struct LevelSet {
    std::string title; // "" for levels before any set line
    std::vector<std::string> names;
};
// The sets in the file, in order, each with its levels (a set without levels is left out).
std::vector<LevelSet> readLevelSets(const std::string& path);

// The level after `name` in order (the first one when name is not in it); empty when there is
// no order to follow.
std::string nextLevelAfter(const std::string& name, const std::vector<std::string>& order);
