#include "editor/EditorView.h"

#include <algorithm>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "editor/LevelEditor.h"
#include "editor/PieceLine.h"
#include "effects/Hud.h"
#include "locale/Translation.h"
#include "render/Camera.h"

namespace {

// The editor's texts are smaller than the menus': the level must show between them.
constexpr float kTextScale = 0.0026f;
constexpr float kRow = 0.052f;
constexpr float kMargin = 0.02f;
constexpr float kTop = 0.97f;
constexpr float kBarBottom = kTop - kRow - 2.0f * kMargin;
// The palette's column at the left edge, the property panel's at the right.
constexpr float kPaletteLeft = -0.99f;
constexpr float kPaletteRight = -0.68f;
constexpr float kPanelLeft = 0.38f;
constexpr float kPanelRight = 0.99f;
// At most this many rows of a column are shown; the focus keeps itself in view.
constexpr int kMaxRows = 24;
constexpr float kBottom = -0.97f;
constexpr glm::vec3 kFocusColor{0.5f, 0.13f, 0.1f};
constexpr glm::vec3 kRangeColor{0.7f, 0.75f, 0.85f};
constexpr glm::vec3 kWarningColor{1.0f, 0.55f, 0.45f};
constexpr glm::vec3 kMarkColor{1.0f, 0.85f, 0.35f};
constexpr glm::vec3 kPathColor{0.45f, 0.85f, 1.0f};
constexpr float kMarkHalf = 0.012f;

void text(const std::string& line, float x, float y, const glm::vec3& color)
{
    renderText(line, x, y, kTextScale, color, HudAnchor::Centre);
}

// Where a world point is drawn, HUD units; false behind the camera.
bool projected(const Camera& camera, const glm::vec3& point, glm::vec2& at)
{
    const glm::vec4 clip = camera.projectionMatrix * camera.viewMatrix * glm::vec4(point, 1.0f);
    if (!(clip.w > 0.0f))
        return false;
    at = {clip.x / clip.w / hudWidthFactor, clip.y / clip.w};
    return at.x > -2.0f && at.x < 2.0f && at.y > -2.0f && at.y < 2.0f;
}

void mark(const Camera& camera, const glm::vec3& point, const std::string& label, const glm::vec3& color)
{
    glm::vec2 at;
    if (!projected(camera, point, at))
        return;
    drawPanel(at.x - kMarkHalf, at.y - kMarkHalf, at.x + kMarkHalf, at.y + kMarkHalf, color, 1.0f);
    text(label, at.x + 2.0f * kMarkHalf, at.y - kMarkHalf, color);
}

// The first row shown of a column of count rows whose focus must be in view.
int firstShown(int focus, int count)
{
    return std::clamp(focus - kMaxRows / 2, 0, std::max(0, count - kMaxRows));
}

void drawBar(const LevelEditor& editor, const EditorStatus& status)
{
    drawPanel(-1.0f, kBarBottom, 1.0f, 1.0f, kPanelColor, kPanelOpacity);
    // TRANSLATORS: the level editor's top bar: the level's name and how many pieces it has.
    std::string bar = fillIn(tr("Editing %s: %s pieces"), {status.level, std::to_string(editor.pieceCount())});
    bar += "   " + (editor.snapping() ? fillIn(tr("grid %s"), {PieceLine::numberText(editor.grid())})
                                      // TRANSLATORS: the level editor's grid with snapping switched off.
                                      : std::string(tr("grid off")));
    bar += "   " + status.proof;
    text(bar, -0.97f, kTop - kRow, kPanelHeadingColor);
}

void drawPalette(const LevelEditor& editor)
{
    const auto& kinds = editor.palette();
    const int count = static_cast<int>(kinds.size());
    const int focus = static_cast<int>(editor.paletteIndex());
    const int first = firstShown(focus, count);
    const int shown = std::min(count - first, kMaxRows);
    const float top = kBarBottom - kMargin;
    drawPanel(kPaletteLeft, top - (shown + 1) * kRow - kMargin, kPaletteRight, top, kPanelColor, kPanelOpacity);
    // TRANSLATORS: the level editor's list of the kinds of line it can place.
    text(tr("Palette (1 / 2)"), kPaletteLeft + kMargin, top - kRow + kMargin, kPanelHeadingColor);
    for (int i = 0; i < shown; ++i) {
        const int index = first + i;
        const float y = top - (i + 2) * kRow + kMargin;
        if (index == focus)
            drawPanel(kPaletteLeft, y - kMargin, kPaletteRight, y + kRow - kMargin, kFocusColor, 0.95f);
        text(kinds[static_cast<std::size_t>(index)].word, kPaletteLeft + kMargin, y, kPanelTextColor);
    }
}

void drawProperties(const LevelEditor& editor)
{
    const std::vector<EditorProperty> fields = editor.properties();
    const float top = kBarBottom - kMargin;
    const int count = static_cast<int>(fields.size());
    const int focus = static_cast<int>(editor.propertyFocus());
    const int first = firstShown(focus, count);
    const int shown = std::min(count - first, kMaxRows);
    drawPanel(kPanelLeft, top - (shown + 1) * kRow - kMargin, kPanelRight, top, kPanelColor, kPanelOpacity);
    // TRANSLATORS: the level editor's panel heading when no piece is selected.
    const std::string heading = editor.selected() < 0 ? std::string(tr("nothing selected"))
                                                      : editor.selectedName() + "   (, . - =)";
    text(heading, kPanelLeft + kMargin, top - kRow + kMargin, kPanelHeadingColor);
    const float valueX = kPanelLeft + 0.17f;
    const float rangeX = kPanelLeft + 0.33f;
    for (int i = 0; i < shown; ++i) {
        const EditorProperty& field = fields[static_cast<std::size_t>(first + i)];
        const float y = top - (i + 2) * kRow + kMargin;
        if (first + i == focus)
            drawPanel(kPanelLeft, y - kMargin, kPanelRight, y + kRow - kMargin, kFocusColor, 0.95f);
        text(field.name, kPanelLeft + kMargin, y, kPanelTextColor);
        text(field.value, valueX, y, kPanelHeadingColor);
        text(field.range, rangeX, y, kRangeColor);
    }
}

void drawMarks(const LevelEditor& editor, const Camera& camera)
{
    const std::vector<glm::vec3> path = editor.selectedPath();
    for (std::size_t i = 0; i < path.size(); ++i)
        mark(camera, path[i], std::to_string(i + 1), kPathColor);
    glm::vec3 at;
    if (path.empty() && editor.selectedPosition(at))
        mark(camera, at, editor.selectedName(), kMarkColor);
}

void drawKeys(const EditorStatus& status)
{
    // TRANSLATORS: the level editor's keys, first line.
    const std::string first = tr("Mouse: turn, pan, zoom, pick   W A S D Q E: camera   Tab: next piece   "
                                 "Enter: place   Arrows, Page up / down: move");
    // TRANSLATORS: the level editor's keys, second line.
    const std::string second = tr("R: turn   [ ]: size   C: copy   Delete: remove   Z / Y: undo / redo   "
                                  "G / H: grid   F5: play-test   F2: save   Escape: leave");
    const float rows = status.message.empty() ? 2.0f : 3.0f;
    drawPanel(-1.0f, kBottom - kMargin, 1.0f, kBottom + rows * kRow, kPanelColor, kPanelOpacity);
    const float scale = std::min(fittingScale(first, -0.97f, kTextScale), fittingScale(second, -0.97f, kTextScale));
    renderText(second, -0.97f, kBottom + kMargin, scale, kPanelTextColor, HudAnchor::Centre);
    renderText(first, -0.97f, kBottom + kRow + kMargin, scale, kPanelTextColor, HudAnchor::Centre);
    if (!status.message.empty())
        renderText(status.message, -0.97f, kBottom + 2.0f * kRow + kMargin,
                   fittingScale(status.message, -0.97f, kTextScale), kWarningColor, HudAnchor::Centre);
}

} // namespace

void drawEditorView(const LevelEditor& editor, const Camera& camera, const EditorStatus& status)
{
    drawMarks(editor, camera);
    drawBar(editor, status);
    drawPalette(editor);
    drawProperties(editor);
    drawKeys(status);
}

void drawPlayTestHint()
{
    // TRANSLATORS: over a level tried out from the level editor.
    const std::string hint = tr("Play-test: Escape goes back to the editor");
    drawPanel(-1.0f, kBottom - kMargin, 1.0f, kBottom + kRow, kPanelColor, kPanelOpacity);
    renderText(hint, -0.97f, kBottom + kMargin, fittingScale(hint, -0.97f, kTextScale), kPanelTextColor,
               HudAnchor::Centre);
}
