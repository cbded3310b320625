#pragma once
// The options: sound, mouse and pad feel, the ghost, full screen, and the keys. Each entry is a
// settings key; LEFT / RIGHT step it (a flag turns over), and the change takes effect at once.

#include <array>

#include "ui/MenuText.h"
#include "ui/Screen.h"

struct OptionRow {
    enum class Kind {
        Fraction, // 0 to 1 in tenths, shown as a percentage
        Factor,   // 0.1 to 10 along kFactorSteps
        Flag,
    };
    const char* key; // the settings key, and the entry's item
    MenuText label;
    Kind kind;
};

inline constexpr std::array kOptionRows{
    OptionRow{"volume", MenuText::Effects, OptionRow::Kind::Fraction},
    OptionRow{"music_volume", MenuText::Music, OptionRow::Kind::Fraction},
    OptionRow{"mute", MenuText::Mute, OptionRow::Kind::Flag},
    OptionRow{"mouse_sensitivity", MenuText::MouseSensitivity, OptionRow::Kind::Factor},
    OptionRow{"invert_y", MenuText::InvertMouse, OptionRow::Kind::Flag},
    OptionRow{"pad_sensitivity", MenuText::PadSensitivity, OptionRow::Kind::Factor},
    OptionRow{"pad_invert_y", MenuText::InvertPad, OptionRow::Kind::Flag},
    OptionRow{"ghost", MenuText::Ghost, OptionRow::Kind::Flag},
    OptionRow{"fullscreen", MenuText::FullScreen, OptionRow::Kind::Flag},
};

// The sensitivities a step moves between (the settings' range, 0.1 to 10).
inline constexpr std::array kFactorSteps{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 5.0, 7.5, 10.0};

// The value one step (direction -1 or +1) from value, within the kind's range.
double steppedOption(OptionRow::Kind kind, double value, int direction);
// The value as the entry shows it: "80%", "1.25", "on".
std::string optionText(OptionRow::Kind kind, double value);

class OptionsScreen : public Screen {
public:
    const char* name() const override { return "options"; }
    std::string heading() const override;
    std::vector<MenuEntry> entries() override;
};
