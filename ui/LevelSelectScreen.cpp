#include "ui/LevelSelectScreen.h"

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
        entries.push_back({name, level.title, level.best.empty() ? menuText(MenuText::NotYetWon) : level.best,
                           [name] { menuHost->playLevel(name); }, {}});
    }
    entries.push_back({"back", menuText(MenuText::Back), "", [] { menus.back(); }, {}});
    return entries;
}
