#include "ui/MenuText.h"

#include <array>

#include "locale/Translation.h"

namespace {

struct Row {
    MenuText id;
    const char* text;
};

constexpr std::array kTexts{
    Row{MenuText::GameName, translatable("Kesto")},
    // TRANSLATORS: the level screen's entry that starts the level.
    Row{MenuText::Play, translatable("Play")},
    Row{MenuText::Levels, translatable("Levels")},
    Row{MenuText::Options, translatable("Options")},
    Row{MenuText::Quit, translatable("Quit")},
    Row{MenuText::Paused, translatable("Paused")},
    Row{MenuText::Resume, translatable("Resume")},
    Row{MenuText::Restart, translatable("Restart")},
    Row{MenuText::QuitToTitle, translatable("Quit to title")},
    Row{MenuText::Back, translatable("Back")},
    Row{MenuText::NotYetWon, translatable("not yet won")},
    // TRANSLATORS: in the level select: the best medal won (bronze, silver, gold, author), the best time.
    Row{MenuText::MedalAndTime, translatable("{1}: {2}")},
    // TRANSLATORS: in the level select, after the best time: the most carrots collected, such as 6/8.
    Row{MenuText::CarrotsKept, translatable("{1}, carrots {2}")},
    // TRANSLATORS: on the title screen, beside Levels: the medals won of all there are.
    Row{MenuText::MedalCount, translatable("{1} of {2} medals")},
    // TRANSLATORS: a level's entries: watch the player's best run of it, or its maker's.
    Row{MenuText::WatchBest, translatable("Watch my best")},
    Row{MenuText::WatchAuthor, translatable("Watch the author's run")},
    // TRANSLATORS: under the level select: the keys that show the other set of levels, and its title.
    Row{MenuText::OtherSet, translatable("Left / Right: {1}")},
    // TRANSLATORS: in the level select, a level of the player's own that its maker has not yet finished.
    Row{MenuText::NotProven, translatable("not proven")},
    // TRANSLATORS: in the level select, a level of the player's own: the best medal and time, then its maker's time.
    Row{MenuText::OwnStanding, translatable("{1}; author {2}")},
    // TRANSLATORS: in the level select, a level file of the player's own that has a mistake.
    Row{MenuText::CannotBePlayed, translatable("cannot be played")},
    // TRANSLATORS: in the level select: opens the level editor on a level of nothing.
    Row{MenuText::NewLevel, translatable("New level")},
    // TRANSLATORS: a level's entries: opens the level editor on a copy of the level.
    Row{MenuText::EditCopy, translatable("Edit a copy")},
    Row{MenuText::Music, translatable("Music")},
    Row{MenuText::Effects, translatable("Effects")},
    Row{MenuText::Mute, translatable("Mute")},
    Row{MenuText::MouseSensitivity, translatable("Mouse sensitivity")},
    Row{MenuText::InvertMouse, translatable("Mouse: invert up and down")},
    Row{MenuText::PadSensitivity, translatable("Gamepad sensitivity")},
    Row{MenuText::InvertPad, translatable("Gamepad: invert up and down")},
    Row{MenuText::Ghost, translatable("Best run's ghost")},
    Row{MenuText::ShareTimes, translatable("Share times")},
    Row{MenuText::ShowTheWay, translatable("Show the way")},
    Row{MenuText::FullScreen, translatable("Full screen")},
    Row{MenuText::ShowFps, translatable("Frame rate")},
    Row{MenuText::TextSize, translatable("Text size")},
    // TRANSLATORS: the text sizes.
    Row{MenuText::Small, translatable("small")},
    Row{MenuText::Large, translatable("large")},
    Row{MenuText::ControlStyle, translatable("Control style")},
    Row{MenuText::CameraDistance, translatable("Camera distance")},
    Row{MenuText::CameraFollow, translatable("Camera follows")},
    // TRANSLATORS: a control style: the rabbit faces where it runs, the camera follows it.
    Row{MenuText::StyleFollow, translatable("follow")},
    // TRANSLATORS: a control style: the rabbit turns with the camera, as in the first versions.
    Row{MenuText::StyleClassic, translatable("classic")},
    Row{MenuText::Near, translatable("near")},
    Row{MenuText::Normal, translatable("normal")},
    Row{MenuText::Far, translatable("far")},
    Row{MenuText::Slow, translatable("slow")},
    Row{MenuText::Keys, translatable("Keys")},
    Row{MenuText::KeyDefaults, translatable("Every key back to its default")},
    Row{MenuText::DebugKeys, translatable("Debug keys")},
    Row{MenuText::On, translatable("on")},
    Row{MenuText::Off, translatable("off")},
    Row{MenuText::PressAKey, translatable("Press the new key for \"{1}\" (Escape: cancel)")},
    Row{MenuText::KeyTaken, translatable("{1} is already the key of \"{2}\": nothing changed")},
    Row{MenuText::ResumeHint, translatable("{1}: resume")},
    // The key hints under a menu: each shown only where its keys do something.
    Row{MenuText::HintMove, translatable("Up / Down: move")},
    Row{MenuText::HintChange, translatable("Left / Right: change")},
    Row{MenuText::HintChoose, translatable("Return: choose")},
    Row{MenuText::HintBack, translatable("Escape: back")},
    Row{MenuText::HintQuit, translatable("Escape: quit")},
    Row{MenuText::HintResume, translatable("Escape: resume")},
    Row{MenuText::HintPause, translatable("Escape: pause")},
    // TRANSLATORS: the title screen's first entry; {1} is the level's title.
    Row{MenuText::PlayLevel, translatable("Play: {1}")},
    // The panel after a run.
    Row{MenuText::YouWon, translatable("You won")},
    Row{MenuText::GameOver, translatable("Game over")},
    Row{MenuText::NextLevel, translatable("Next level")},
    Row{MenuText::Retry, translatable("Retry")},
    // TRANSLATORS: {1} is the run's time, such as 1:26.88.
    Row{MenuText::RunTime, translatable("Time {1}")},
    Row{MenuText::NewBest, translatable("A new best time!")},
    // TRANSLATORS: {1} is the level's best time.
    Row{MenuText::BestTime, translatable("Best {1}")},
    // TRANSLATORS: {1} is the time of the level author's run.
    Row{MenuText::RunAuthorTime, translatable("Author {1}")},
    // TRANSLATORS: {1} counts the carrots picked up of the level's, such as 3/5.
    Row{MenuText::RunCarrots, translatable("Carrots {1}")},
};

constexpr bool rowsFollowTheEnum()
{
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (static_cast<std::size_t>(kTexts[i].id) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEnum(), "kTexts lists the texts in the order of the enum");

void replace(std::string& text, const std::string& mark, const std::string& with)
{
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), with);
}

} // namespace

const char* menuText(MenuText text)
{
    return tr(kTexts[static_cast<std::size_t>(text)].text);
}

std::string fillIn(const std::string& text, const std::string& first, const std::string& second)
{
    std::string filled = text;
    replace(filled, "{1}", first);
    replace(filled, "{2}", second);
    return filled;
}
