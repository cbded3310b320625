#include "input/ControlsOverlay.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "effects/Hud.h"
#include "input/Controls.h"

namespace {

constexpr glm::vec3 kTextColor = kPanelTextColor;
constexpr glm::vec3 kHeadingColor = kPanelHeadingColor;

constexpr float kTableScale = 0.0036f;
constexpr float kTableLine = 0.072f;
constexpr float kTableLeft = -0.9f;
constexpr float kPadColumn = -0.5f;
constexpr float kWhatColumn = -0.18f;
constexpr float kPanelMargin = 0.05f;

} // namespace

std::vector<ControlsLine> controlsTable(const KeyBindings& bindings)
{
    std::vector<ControlsLine> lines;
    for (const ActionRow& row : kActionRows)
        lines.push_back({bindings.keyText(row.action), row.pad, row.what});
    return lines;
}

std::string controlsHintText(const KeyBindings& bindings)
{
    return bindings.keyText(Action::Help) + ": controls";
}

void drawControlsHint(const KeyBindings& bindings)
{
    renderText(controlsHintText(bindings), 0.45f, -0.9f, 0.005f, kHudTextColor);
}

void drawControlsOverlay(const KeyBindings& bindings)
{
    const std::vector<ControlsLine> lines = controlsTable(bindings);
    // Heading, the actions, a gap, the mouse and stick lines.
    const float height = kTableLine * static_cast<float>(lines.size() + 4);
    const float top = height / 2.0f;
    drawPanel(kTableLeft - kPanelMargin, -top - kPanelMargin, 0.95f, top + kPanelMargin, kPanelColor, kPanelOpacity);

    float y = top - kTableLine;
    renderText("Key", kTableLeft, y, kTableScale, kHeadingColor);
    renderText("Gamepad", kPadColumn, y, kTableScale, kHeadingColor);
    renderText("Action", kWhatColumn, y, kTableScale, kHeadingColor);
    for (const ControlsLine& line : lines) {
        y -= kTableLine;
        renderText(line.keys, kTableLeft, y, kTableScale, kTextColor);
        renderText(line.pad, kPadColumn, y, kTableScale, kTextColor);
        renderText(line.what, kWhatColumn, y, kTableScale, kTextColor);
    }
    y -= kTableLine * 1.5f;
    renderText("Mouse: left drag orbits, right drag pans, wheel zooms", kTableLeft, y, kTableScale, kTextColor);
    y -= kTableLine;
    renderText("Gamepad: right stick orbits", kTableLeft, y, kTableScale, kTextColor);
}
