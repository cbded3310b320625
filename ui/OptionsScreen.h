#pragma once
// The options: sound, mouse and pad feel, the ghost, the way arrow, full screen, the frame
// rate, the text size, the control style and the camera, and the keys. Each entry is a
// settings key; LEFT / RIGHT step it (a flag turns over), and the change takes effect at once.

#include <array>

#include "ui/MenuText.h"
#include "ui/Screen.h"

struct OptionRow {
    enum class Kind {
        Fraction, // 0 to 1 in tenths, shown as a percentage
        Factor,   // 0.1 to 10 along kFactorSteps
        Flag,
        Choice, // one of a few named values, by their place in choices (0, 1, ...)
    };
    const char* key; // the settings key, and the entry's item
    MenuText label;
    Kind kind;
    const MenuText* choices = nullptr; // Choice: the values' names, in the order of their numbers
    int choiceCount = 0;
};

// The named values of the choices, in the order of their enums (play/ControlStyle.h).
inline constexpr MenuText kStyleChoices[] = {MenuText::StyleClassic, MenuText::StyleFollow};
inline constexpr MenuText kDistanceChoices[] = {MenuText::Near, MenuText::Normal, MenuText::Far};
inline constexpr MenuText kFollowChoices[] = {MenuText::Off, MenuText::Slow, MenuText::Normal};
// The text sizes, smallest first (effects/Hud.h's kTextSize*).
inline constexpr MenuText kTextSizeChoices[] = {MenuText::Small, MenuText::Normal, MenuText::Large};

inline constexpr std::array kOptionRows{
    OptionRow{"volume", MenuText::Effects, OptionRow::Kind::Fraction},
    OptionRow{"music_volume", MenuText::Music, OptionRow::Kind::Fraction},
    OptionRow{"mute", MenuText::Mute, OptionRow::Kind::Flag},
    OptionRow{"mouse_sensitivity", MenuText::MouseSensitivity, OptionRow::Kind::Factor},
    OptionRow{"invert_y", MenuText::InvertMouse, OptionRow::Kind::Flag},
    OptionRow{"pad_sensitivity", MenuText::PadSensitivity, OptionRow::Kind::Factor},
    OptionRow{"pad_invert_y", MenuText::InvertPad, OptionRow::Kind::Flag},
    OptionRow{"ghost", MenuText::Ghost, OptionRow::Kind::Flag},
    OptionRow{"share_times", MenuText::ShareTimes, OptionRow::Kind::Flag},
    OptionRow{"show_way", MenuText::ShowTheWay, OptionRow::Kind::Flag},
    OptionRow{"fullscreen", MenuText::FullScreen, OptionRow::Kind::Flag},
    OptionRow{"show_fps", MenuText::ShowFps, OptionRow::Kind::Flag},
    OptionRow{"text_size", MenuText::TextSize, OptionRow::Kind::Choice, kTextSizeChoices, 3},
    OptionRow{"style", MenuText::ControlStyle, OptionRow::Kind::Choice, kStyleChoices, 2},
    OptionRow{"camera_distance", MenuText::CameraDistance, OptionRow::Kind::Choice, kDistanceChoices, 3},
    OptionRow{"camera_follow", MenuText::CameraFollow, OptionRow::Kind::Choice, kFollowChoices, 3},
};

// The sensitivities a step moves between (the settings' range, 0.1 to 10).
inline constexpr std::array kFactorSteps{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 5.0, 7.5, 10.0};

// The value one step (direction -1 or +1) from value, within the kind's range.
double steppedOption(OptionRow::Kind kind, double value, int direction);
double steppedOption(const OptionRow& row, double value, int direction);
// The value as the entry shows it: "80%", "1.25", "on"; a choice's name, "follow".
std::string optionText(OptionRow::Kind kind, double value);
std::string optionText(const OptionRow& row, double value);

class OptionsScreen : public Screen {
public:
    const char* name() const override { return "options"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
};
