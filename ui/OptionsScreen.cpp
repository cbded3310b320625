/*
 * Turns the table of option rows into menu entries and works out what one step does to a value and
 * how the value reads. The values live with menuHost: an entry's text is read from there when the
 * list is built, and its step reads the value again, moves it with steppedOption and hands it
 * back. The overloads that take a row deal with choices, which need the row's names and count, and
 * pass the other kinds on.
 */
#include "ui/OptionsScreen.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "ui/KeysScreen.h"
#include "ui/MenuHost.h"
#include "ui/Menus.h"

namespace {

constexpr double kTenths = 10.0;
// Below what a settings file's decimals tell apart: 0.8 read as 0.7999... is still 0.8.
constexpr double kNearlyNothing = 1e-6;

} // namespace

double steppedOption(OptionRow::Kind kind, double value, int direction)
{
    switch (kind) {
    case OptionRow::Kind::Fraction: {
        // The next tenth past value in the direction, as with the factors.
        const double tenths = direction > 0 ? std::floor(value * kTenths + kNearlyNothing) + 1.0
                                            : std::ceil(value * kTenths - kNearlyNothing) - 1.0;
        // 0.85 goes up to 0.9 and down to 0.8. 0.79999999 counts as 0.8, so up gives 0.9 and not
        // 0.8 again. The limits hold 1.0 and 0.0 in place.
        return std::fmin(std::fmax(tenths / kTenths, 0.0), 1.0);
    }
    case OptionRow::Kind::Factor:
        // The next step past value in the direction: a value between steps (typed by the player)
        // goes to its neighbour on that side.
        if (direction > 0) {
            // Relies on kFactorSteps rising: the first larger step is the nearest, so 1.1 goes up
            // to 1.25. At 10 or above the last step is returned.
            for (const double step : kFactorSteps) {
                if (step > value + kNearlyNothing)
                    return step;
            }
            return kFactorSteps.back();
        }
        for (auto it = kFactorSteps.rbegin(); it != kFactorSteps.rend(); ++it) {
            if (*it < value - kNearlyNothing)
                return *it;
        }
        return kFactorSteps.front();
    case OptionRow::Kind::Flag:
        // The direction plays no part: either arrow turns a flag over.
        return value != 0.0 ? 0.0 : 1.0;
    case OptionRow::Kind::Choice:
        break; // its names are the row's
    }
    return value;
}

double steppedOption(const OptionRow& row, double value, int direction)
{
    if (row.kind != OptionRow::Kind::Choice)
        return steppedOption(row.kind, value, direction);
    // Choices stop at their ends and do not wrap: with three names, 2 stepped up stays 2.
    return std::fmin(std::fmax(std::round(value) + direction, 0.0), row.choiceCount - 1.0);
}

std::string optionText(OptionRow::Kind kind, double value)
{
    char text[32];
    switch (kind) {
    case OptionRow::Kind::Fraction:
        // Rounded, since a plain cast cuts off: 0.29 * 100 falls just short of 29 and would show
        // as 28%.
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(value * 100.0)));
        return text;
    case OptionRow::Kind::Factor:
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    case OptionRow::Kind::Flag:
        return menuText(value != 0.0 ? MenuText::On : MenuText::Off);
    case OptionRow::Kind::Choice:
        break; // its names are the row's
    }
    return "";
}

std::string optionText(const OptionRow& row, double value)
{
    if (row.kind != OptionRow::Kind::Choice)
        return optionText(row.kind, value);
    const long at = std::lround(value);
    // A number outside the names gives an empty text, and never an index past the array.
    return at >= 0 && at < row.choiceCount ? menuText(row.choices[at]) : "";
}

std::string OptionsScreen::heading() const
{
    return menuText(MenuText::Options);
}

std::vector<MenuEntry> OptionsScreen::entries()
{
    std::vector<MenuEntry> entries;
    for (const OptionRow& row : kOptionRows) {
        const std::string key = row.key;
        // Points into the constant table, which outlives the entry and its callbacks.
        const OptionRow* shown = &row;
        const auto step = [key, shown](int direction) {
            menuHost->setOption(key, steppedOption(*shown, menuHost->option(key), direction));
        };
        MenuEntry entry{key, menuText(row.label), optionText(row, menuHost->option(key)), {}, step};
        // Gives flags an action, so Return and a click on either half turn them over.
        if (row.kind == OptionRow::Kind::Flag)
            entry.choose = [step] { step(+1); };
        entries.push_back(std::move(entry));
    }
    entries.push_back({"keys", menuText(MenuText::Keys), "", [] { menus.open(std::make_unique<KeysScreen>()); }, {}});
    entries.push_back({"back", menuText(MenuText::Back), "", [] { menus.back(); }, {}});
    return entries;
}
