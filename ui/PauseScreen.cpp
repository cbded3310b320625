/*
 * Supplies the pause menu's words and choices: an entry either acts on the run through menuHost or
 * opens a further screen through menus, and since nothing is stored here, each call looks up the
 * texts again.
 */
#include "ui/PauseScreen.h"

#include <memory>

#include "input/KeyLabels.h"
#include "ui/LevelSelectScreen.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"
#include "ui/OptionsScreen.h"

std::string PauseScreen::heading() const
{
    return menuText(MenuText::Paused);
}

std::vector<MenuEntry> PauseScreen::entries()
{
    return {
        {"resume", menuText(MenuText::Resume), "", [] { menuHost->resume(); }, {}},
        {"restart", menuText(MenuText::Restart), "", [] { menuHost->restart(); }, {}},
        {"levels", menuText(MenuText::Levels), "", [] { menus.open(std::make_unique<LevelSelectScreen>()); }, {}},
        {"options", menuText(MenuText::Options), "", [] { menus.open(std::make_unique<OptionsScreen>()); }, {}},
        {"title", menuText(MenuText::QuitToTitle), "", [] { menuHost->quitToTitle(); }, {}},
    };
}

std::string PauseScreen::note() const
{
    // The key's label is looked up at each call, so the hint follows a rebinding of Pause.
    return fillIn(menuText(MenuText::ResumeHint), keyLabels(menuHost->keys(), Action::Pause));
}
