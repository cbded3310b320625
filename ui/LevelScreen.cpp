/*
 * Builds one level's menu and the one-line standing shown beside Play, which other screens can use
 * as well. The entries depend on which runs the level has, and their actions go to the menu host
 * by level name.
 */
#include "ui/LevelScreen.h"

#include "locale/Translation.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"

std::string standingText(const LevelChoice& level)
{
    // The text grows by wrapping: the time or "not yet won" goes into the medal text, and that
    // result into the carrots text. With only carrots "6/8" set, "not yet won" is wrapped once.
    std::string text = level.best.empty() ? menuText(MenuText::NotYetWon) : level.best;
    if (!level.medal.empty())
        text = fillIn(menuText(MenuText::MedalAndTime), level.medal, text);
    if (!level.carrots.empty())
        text = fillIn(menuText(MenuText::CarrotsKept), text, level.carrots);
    return text;
}

std::string ownStandingText(const LevelChoice& level)
{
    // An error outranks the proven flag; the author time appears only when neither check returns.
    if (!level.error.empty())
        return menuText(MenuText::CannotBePlayed);
    if (!level.proven)
        return menuText(MenuText::NotProven);
    return fillIn(menuText(MenuText::OwnStanding), standingText(level), level.author);
}

std::string LevelScreen::heading() const
{
    return level_.own ? level_.title : tr(level_.title);
}

std::vector<MenuEntry> LevelScreen::entries()
{
    // Each action captures its own copy of the name, so it does not depend on this screen still
    // existing.
    const std::string name = level_.name;
    std::vector<MenuEntry> entries{
        {"play", menuText(MenuText::Play), level_.own ? ownStandingText(level_) : standingText(level_), [name] { menuHost->playLevel(name); }, {}}};
    if (level_.hasBestRun)
        entries.push_back({"watch-best", menuText(MenuText::WatchBest), level_.best,
                           [name] { menuHost->watchRun(name, false); }, {}});
    if (!level_.author.empty())
        entries.push_back({"watch-author", menuText(MenuText::WatchAuthor), level_.author,
                           [name] { menuHost->watchRun(name, true); }, {}});
    entries.push_back({"edit", menuText(MenuText::EditCopy), "", [name] { menuHost->editLevel(name); }, {}});
    entries.push_back({"back", menuText(MenuText::Back), "", [] { menus.back(); }, {}});
    return entries;
}
