#include "ui/TitleScreen.h"

#include <memory>

#include "locale/Translation.h"
#include "ui/LevelSelectScreen.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"
#include "ui/OptionsScreen.h"

std::vector<MenuEntry> TitleScreen::entries()
{
    return {
        {"play", fillIn(menuText(MenuText::PlayLevel), tr(menuHost->currentLevelTitle())), "", [] { menuHost->play(); },
         {}},
        {"levels", menuText(MenuText::Levels), "", [] { menus.open(std::make_unique<LevelSelectScreen>()); }, {}},
        {"options", menuText(MenuText::Options), "", [] { menus.open(std::make_unique<OptionsScreen>()); }, {}},
        {"quit", menuText(MenuText::Quit), "", [] { menuHost->quitGame(); }, {}},
    };
}
