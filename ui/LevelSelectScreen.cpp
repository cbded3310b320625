#include "ui/LevelSelectScreen.h"

#include "locale/Translation.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"

LevelSelectScreen::LevelSelectScreen() : levels_(menuHost->levels()) {}

std::string LevelSelectScreen::heading() const
{
    return menuText(MenuText::Levels);
}

std::vector<MenuEntry> LevelSelectScreen::entries()
{
    std::vector<MenuEntry> entries;
    for (const LevelChoice& level : levels_) {
        const std::string name = level.name;
        std::string best = level.best.empty() ? menuText(MenuText::NotYetWon) : level.best;
        if (!level.author.empty())
            best = fillIn(menuText(MenuText::AuthorTime), best, level.author);
        entries.push_back({name, tr(level.title), best, [name] { menuHost->playLevel(name); }, {}});
    }
    entries.push_back({"back", menuText(MenuText::Back), "", [] { menus.back(); }, {}});
    return entries;
}
