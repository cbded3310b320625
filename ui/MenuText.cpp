#include "ui/MenuText.h"

#include <array>

namespace {

struct Row {
    MenuText id;
    const char* text;
};

constexpr std::array kTexts{
    Row{MenuText::GameName, "Kesto"},
    Row{MenuText::Play, "Play"},
    Row{MenuText::Levels, "Levels"},
    Row{MenuText::Options, "Options"},
    Row{MenuText::Quit, "Quit"},
    Row{MenuText::Paused, "Paused"},
    Row{MenuText::Resume, "Resume"},
    Row{MenuText::Restart, "Restart"},
    Row{MenuText::QuitToTitle, "Quit to title"},
    Row{MenuText::Back, "Back"},
    Row{MenuText::NotYetWon, "not yet won"},
    Row{MenuText::AuthorTime, "{1} (author {2})"},
    Row{MenuText::Volume, "Volume"},
    Row{MenuText::Mute, "Mute"},
    Row{MenuText::MouseSensitivity, "Mouse sensitivity"},
    Row{MenuText::InvertMouse, "Mouse: invert up and down"},
    Row{MenuText::PadSensitivity, "Gamepad sensitivity"},
    Row{MenuText::InvertPad, "Gamepad: invert up and down"},
    Row{MenuText::Ghost, "Best run's ghost"},
    Row{MenuText::FullScreen, "Full screen"},
    Row{MenuText::Keys, "Keys"},
    Row{MenuText::KeyDefaults, "Every key back to its default"},
    Row{MenuText::On, "on"},
    Row{MenuText::Off, "off"},
    Row{MenuText::PressAKey, "Press the new key for \"{1}\" (Escape: cancel)"},
    Row{MenuText::KeyTaken, "{1} is already the key of \"{2}\": nothing changed"},
    Row{MenuText::ResumeHint, "{1}: resume"},
    Row{MenuText::MenuHint, "Up / Down: move   Left / Right: change   Return: choose   Escape: back"},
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
    return kTexts[static_cast<std::size_t>(text)].text;
}

std::string fillIn(const std::string& text, const std::string& first, const std::string& second)
{
    std::string filled = text;
    replace(filled, "{1}", first);
    replace(filled, "{2}", second);
    return filled;
}
