/*
 * Lists the levels one set at a time, from a copy of the host's levels taken at construction. The
 * constructor derives the set titles from that copy, and shown_ picks the set that the heading,
 * the note and the entries use. Stepping left or right changes shown_ and resets the focus. The
 * focus index is mapped back to a level by walking the same filtered list that the entries are
 * built from, so both walks must keep the same order.
 */
#include "ui/LevelSelectScreen.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "locale/Translation.h"
#include "ui/LevelScreen.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"

LevelSelectScreen::LevelSelectScreen() : levels_(menuHost->levels())
{
    for (const LevelChoice& level : levels_) {
        // Only the last title is compared, so a set's levels must be adjacent: A, A, B gives A, B.
        if (sets_.empty() || sets_.back() != level.set)
            sets_.push_back(level.set);
    }
    // The player's own set is there with none of their levels yet: its New level makes the first.
    const std::string own = menuHost->ownLevelsSet();
    // This also keeps sets_ from ever being empty, which the later at(shown_) calls rely on.
    if (std::find(sets_.begin(), sets_.end(), own) == sets_.end())
        sets_.push_back(own);
}

std::string LevelSelectScreen::heading() const
{
    if (sets_.size() < 2 || sets_.at(shown_).empty())
        return menuText(MenuText::Levels);
    return tr(sets_[shown_]);
}

std::string LevelSelectScreen::note() const
{
    // A level of the player's that does not read says why where the player looks.
    const LevelChoice* focused = focusedLevel();
    if (focused && !focused->error.empty())
        return focused->error;
    if (sets_.size() < 2)
        return "";
    const std::string& next = sets_[(shown_ + 1) % sets_.size()];
    return fillIn(menuText(MenuText::OtherSet), next.empty() ? menuText(MenuText::Levels) : tr(next));
}

void LevelSelectScreen::showNextSet(int direction)
{
    const std::size_t count = sets_.size();
    // The index is unsigned, so a step back adds count - 1 instead of subtracting. With 3 sets and
    // shown_ 0, left gives (0 + 3 + 2) % 3 = 2 and right gives (0 + 3 + 1) % 3 = 1.
    shown_ = (shown_ + count + (direction < 0 ? count - 1 : 1)) % count;
    focus = 0;
}

const LevelChoice* LevelSelectScreen::focusedLevel() const
{
    int index = 0;
    for (const LevelChoice& level : levels_) {
        if (level.set != sets_.at(shown_))
            continue;
        // New level and Back come after the levels, so a focus on them runs past the count and
        // yields nullptr.
        if (index++ == focus)
            return &level;
    }
    return nullptr;
}

std::vector<MenuEntry> LevelSelectScreen::entries()
{
    std::vector<MenuEntry> entries;
    std::function<void(int)> step;
    // With a single set, step stays an empty function.
    if (sets_.size() > 1)
        step = [this](int direction) { showNextSet(direction); };
    for (const LevelChoice& level : levels_) {
        if (level.set != sets_.at(shown_))
            continue;
        if (!level.own) {
            // The level is captured by value, so the action does not point into levels_.
            entries.push_back({level.name, tr(level.title), standingText(level),
                               [level] { menus.open(std::make_unique<LevelScreen>(level)); }, step});
            continue;
        }
        // A player's title is shown as written; a broken level chooses nothing.
        std::function<void()> open = [] {};
        if (level.error.empty())
            open = [level] { menus.open(std::make_unique<LevelScreen>(level)); };
        entries.push_back({level.name, level.title, ownStandingText(level), open, step});
    }
    if (sets_.at(shown_) == menuHost->ownLevelsSet())
        entries.push_back({"new", menuText(MenuText::NewLevel), "", [] { menuHost->editLevel(""); }, step});
    entries.push_back({"back", menuText(MenuText::Back), "", [] { menus.back(); }, {}});
    return entries;
}
