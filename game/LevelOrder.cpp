/*
 * Turns a text file of level names into titled sets, flattens those sets into one order and picks
 * the level that follows a given one. The flat order is built from the sets, so both skip the same
 * lines and agree on the sequence. The file is read afresh on each call and nothing is kept
 * between calls.
 */
#include "game/LevelOrder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "render/DataPaths.h"

namespace {

// No slash passes, and neither do two dots in a row: level-1.b is plain, a/b and a..b are not.
bool plainName(const std::string& word)
{
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    }) && word.find("..") == std::string::npos;
}

} // namespace

std::vector<LevelSet> readLevelSets(const std::string& path)
{
    std::vector<LevelSet> sets;
    std::ifstream file(dataPath(path));
    if (!file) {
        std::printf("WARNING: %s cannot be read; no next level\n", path.c_str());
        return sets;
    }
    // An untitled set is there from the start, so sets.back() is valid for names that stand before
    // any set line.
    sets.emplace_back();
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        std::string name;
        std::string more;
        if (!(words >> name))
            continue;
        if (name == "set") {
            std::string title;
            std::getline(words >> std::ws, title);
            // getline keeps trailing blanks and the carriage return of a Windows line ending, so
            // they are cut before the title is tested for being empty.
            while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back())))
                title.pop_back();
            if (title.empty()) {
                std::printf("WARNING: %s:%d: a set without a title; skipped\n", path.c_str(), line);
                // No new set is opened, so the levels that follow join the set before.
                continue;
            }
            sets.push_back({title, {}});
            continue;
        }
        if ((words >> more) || !plainName(name)) {
            std::printf("WARNING: %s:%d: not a level name; skipped\n", path.c_str(), line);
            continue;
        }
        sets.back().names.push_back(name);
    }
    sets.erase(std::remove_if(sets.begin(), sets.end(), [](const LevelSet& set) { return set.names.empty(); }),
               sets.end());
    return sets;
}

std::vector<std::string> readLevelOrder(const std::string& path)
{
    std::vector<std::string> order;
    for (const LevelSet& set : readLevelSets(path))
        order.insert(order.end(), set.names.begin(), set.names.end());
    return order;
}

std::string nextLevelAfter(const std::string& name, const std::vector<std::string>& order)
{
    if (order.empty())
        return "";
    // The first match counts for a name listed twice: in a, b, a, c the level after a is b.
    const auto at = std::find(order.begin(), order.end(), name);
    if (at == order.end() || at + 1 == order.end())
        return order.front();
    return *(at + 1);
}
