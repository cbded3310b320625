/*
 * Turns the action table and the current key bindings into text for the HUD. controlsTable builds
 * the rows without drawing; drawControlsOverlay sizes a centred panel from their number, then
 * prints the heading, the rows and two fixed lines from the top down. The rows are built afresh on
 * each call, so a rebound key shows at the next draw.
 */
#include "input/ControlsOverlay.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "effects/Hud.h"
#include "input/Controls.h"
#include "input/KeyLabels.h"
#include "locale/Translation.h"

namespace {

constexpr glm::vec3 kTextColor = kPanelTextColor;
constexpr glm::vec3 kHeadingColor = kPanelHeadingColor;

constexpr float kTableScale = 0.0036f;
constexpr float kTableLine = 0.072f;
constexpr float kTableLeft = -0.9f;
constexpr float kPadColumn = -0.5f;
constexpr float kWhatColumn = -0.18f;
constexpr float kPanelMargin = 0.05f;
constexpr float kPanelRight = 0.95f;

// A line of the table, smaller only when its translation would leave the panel.
void renderTableLine(const std::string& text, float x, float y, const glm::vec3& color)
{
    renderText(text, x, y, fittingScale(text, x, kTableScale, kPanelRight - kPanelMargin), color, HudAnchor::Centre);
}

} // namespace

std::vector<ControlsLine> controlsTable(const KeyBindings& bindings, bool debugTools)
{
    std::vector<ControlsLine> lines;
    // Two passes over the same table put the player's rows first and the developer's after them,
    // each group in table order; without debugTools the second pass adds nothing.
    for (const bool debug : {false, true}) {
        for (const ActionRow& row : kActionRows) {
            if (row.debug != debug || (debug && !debugTools))
                continue;
            // A button keeps the name printed on it ("A", "Back"); words ("left stick") are translated.
            const bool words = std::string(row.pad).find(' ') != std::string::npos;
            lines.push_back({keyLabels(bindings, row.action), words ? tr(row.pad) : row.pad, tr(row.what)});
        }
    }
    return lines;
}

std::string controlsHintText(const KeyBindings& bindings)
{
    // TRANSLATORS: %s is the key that shows the controls table, such as F1.
    return fillIn(tr("%s: controls"), {keyLabels(bindings, Action::Help)});
}

void drawControlsHint(const KeyBindings& bindings)
{
    const std::string hint = controlsHintText(bindings);
    renderHudText(hint, 0.45f, -0.9f, fittingScale(hint, 0.45f, 0.005f));
}

void drawControlsOverlay(const KeyBindings& bindings, bool debugTools)
{
    const std::vector<ControlsLine> lines = controlsTable(bindings, debugTools);
    // Heading, the actions, a gap, the mouse and stick lines.
    const float height = kTableLine * static_cast<float>(lines.size() + 4);
    // The panel is centred on y = 0 and grows evenly both ways: 13 rows give a height of 17 *
    // 0.072 = 1.224 and a top of 0.612.
    const float top = height / 2.0f;
    drawPanel(kTableLeft - kPanelMargin, -top - kPanelMargin, kPanelRight, top + kPanelMargin, kPanelColor, kPanelOpacity);

    float y = top - kTableLine;
    renderText(tr("Key"), kTableLeft, y, kTableScale, kHeadingColor, HudAnchor::Centre);
    renderText(tr("Gamepad"), kPadColumn, y, kTableScale, kHeadingColor, HudAnchor::Centre);
    renderText(tr("Action"), kWhatColumn, y, kTableScale, kHeadingColor, HudAnchor::Centre);
    for (const ControlsLine& line : lines) {
        y -= kTableLine;
        // The limit is the next column's start less 0.02, so that long key names keep a gap before
        // the gamepad text.
        renderText(line.keys, kTableLeft, y, fittingScale(line.keys, kTableLeft, kTableScale, kPadColumn - 0.02f),
                   kTextColor, HudAnchor::Centre);
        renderText(line.pad, kPadColumn, y, fittingScale(line.pad, kPadColumn, kTableScale, kWhatColumn - 0.02f),
                   kTextColor, HudAnchor::Centre);
        renderTableLine(line.what, kWhatColumn, y, kTextColor);
    }
    // This step of 1.5 lines and the single one below put the last text half a line above the
    // bottom that lines.size() + 4 allows for; another line of text here needs that 4 raised too.
    y -= kTableLine * 1.5f;
    renderTableLine(tr("Mouse: left drag orbits, right drag pans, wheel zooms"), kTableLeft, y, kTextColor);
    y -= kTableLine;
    renderTableLine(tr("Gamepad: right stick orbits"), kTableLeft, y, kTextColor);
}
