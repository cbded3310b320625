/*
 * Adds up the medals once, in the constructor, and shows that text beside Levels each time the
 * entries are built, so menuHost must be set before a title screen is made.
 */
#include "ui/TitleScreen.h"

#include <memory>

#include "locale/Translation.h"
#include "ui/LevelSelectScreen.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"
#include "ui/OptionsScreen.h"

TitleScreen::TitleScreen()
{
    int won = 0;
    int offered = 0;
    for (const LevelChoice& level : menuHost->levels()) {
        if (level.own)
            continue; // the game's medals: a player's own levels come and go
        won += level.medals;
        offered += level.medalsOffered;
    }
    // Levels with 1 of 3 and 2 of 3 medals give 3 and 6; with none offered, medals_ stays empty
    // and Levels shows no value.
    if (offered > 0)
        medals_ = fillIn(menuText(MenuText::MedalCount), std::to_string(won), std::to_string(offered));
}

std::vector<MenuEntry> TitleScreen::entries()
{
    return {
        {"play", fillIn(menuText(MenuText::PlayLevel), tr(menuHost->currentLevelTitle())), "", [] { menuHost->play(); },
         {}},
        {"levels", menuText(MenuText::Levels), medals_, [] { menus.open(std::make_unique<LevelSelectScreen>()); }, {}},
        {"options", menuText(MenuText::Options), "", [] { menus.open(std::make_unique<OptionsScreen>()); }, {}},
        {"quit", menuText(MenuText::Quit), "", [] { menuHost->quitGame(); }, {}},
    };
}
