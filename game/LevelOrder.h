#pragma once
// The order in which levels follow each other: assets/levels/order.txt, one level name a line,
// '#' starts a comment. After the last comes the first again.

#include <string>
#include <vector>

// The names in the file, in order; a line that is not one plain name is reported and skipped.
// Empty (after one line) when the file cannot be read.
std::vector<std::string> readLevelOrder(const std::string& path);

// The level after `name` in order (the first one when name is not in it); empty when there is
// no order to follow.
std::string nextLevelAfter(const std::string& name, const std::vector<std::string>& order);
