/*
 * Fills the after-run panel from won_, set once at construction, which decides the heading,
 * whether a next level is offered and whether there are finish lines.
 */
#include "ui/RunEndScreen.h"

#include <memory>

#include "input/KeyLabels.h"
#include "ui/LevelSelectScreen.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"

std::string RunEndScreen::heading() const
{
    return menuText(won_ ? MenuText::YouWon : MenuText::GameOver);
}

std::vector<MenuEntry> RunEndScreen::entries()
{
    const KeyBindings& keys = menuHost->keys();
    std::vector<MenuEntry> entries;
    // Comes first when present, so focus 0 is Next level after a win and Retry after a loss.
    if (won_)
        entries.push_back({"next", menuText(MenuText::NextLevel), keyLabels(keys, Action::NextLevel),
                           [] { menuHost->nextLevel(); }, {}});
    // The flag is copied into the callback instead of capturing this, so the entry does not depend
    // on the screen outliving it.
    entries.push_back({"retry", menuText(MenuText::Retry), keyLabels(keys, Action::Restart),
                       [won = won_] { menuHost->retry(won); }, {}});
    entries.push_back(
        {"levels", menuText(MenuText::Levels), "", [] { menus.open(std::make_unique<LevelSelectScreen>()); }, {}});
    return entries;
}

std::vector<std::string> RunEndScreen::details() const
{
    return won_ ? menuHost->finishLines() : std::vector<std::string>{};
}
