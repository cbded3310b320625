#include "editor/EditorView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "editor/LevelEditor.h"
#include "editor/PieceLine.h"
#include "effects/Hud.h"
#include "locale/Translation.h"
#include "render/Camera.h"

namespace {

// The editor's texts are smaller than the menus': the level must show between them. Laid out by
// the HUD's rule (layout units of hudUnit, so as large as the window's smaller side allows) against
// the window's edges as they are now, so that the columns keep to their sides at any shape.
constexpr float kTextScale = 0.0026f;
constexpr float kRowHeight = 0.052f;
constexpr float kEdgeGap = 0.015f;
constexpr float kColumnGap = 0.04f;
// At most this many rows of a column are shown; the focus keeps itself in view.
constexpr int kMaxRows = 24;
constexpr glm::vec3 kFocusColor{0.5f, 0.13f, 0.1f};
constexpr glm::vec3 kRangeColor{0.7f, 0.75f, 0.85f};
constexpr glm::vec3 kWarningColor{1.0f, 0.55f, 0.45f};
constexpr glm::vec3 kMarkColor{1.0f, 0.85f, 0.35f};
constexpr glm::vec3 kPathColor{0.45f, 0.85f, 1.0f};
constexpr float kMarkHalf = 0.012f;

struct Layout {
    float scale = kTextScale;
    float row = kRowHeight;
    float margin = 0.02f;
    float left = -1.0f; // the window's edges, layout units, a little inside
    float right = 1.0f;
    float top = 1.0f;    // the window's top and bottom edges
    float bottom = -1.0f;
    float barBottom = 0.0f;

    Layout()
    {
        right = 1.0f / hudUnit.x - kEdgeGap;
        left = -right;
        top = 1.0f / hudUnit.y;
        bottom = -top;
        barBottom = top - row - 2.0f * margin;
    }
    float width(const std::string& line) const { return textWidth(line, scale); }
    void text(const std::string& line, float x, float y, const glm::vec3& color) const
    {
        renderText(line, x, y, scale, color, HudAnchor::Centre);
    }
    // A line that must end by right: smaller when it would not.
    void fitted(const std::string& line, float x, float y, const glm::vec3& color) const
    {
        const float room = right - x;
        const float fit = width(line) > room ? scale * room / width(line) : scale;
        renderText(line, x, y, fit, color, HudAnchor::Centre);
    }
};

// Where a world point is drawn, HUD units; false behind the camera.
bool projected(const Camera& camera, const glm::vec3& point, glm::vec2& at)
{
    const glm::vec4 clip = camera.projectionMatrix * camera.viewMatrix * glm::vec4(point, 1.0f);
    if (!(clip.w > 0.0f))
        return false;
    at = {clip.x / clip.w / hudUnit.x, clip.y / clip.w / hudUnit.y};
    return std::fabs(clip.x / clip.w) < 1.5f && std::fabs(at.y) < 1.5f;
}

void mark(const Layout& layout, const Camera& camera, const glm::vec3& point, const std::string& label,
          const glm::vec3& color)
{
    glm::vec2 at;
    if (!projected(camera, point, at))
        return;
    drawPanel(at.x - kMarkHalf, at.y - kMarkHalf, at.x + kMarkHalf, at.y + kMarkHalf, color, 1.0f);
    layout.text(label, at.x + 2.0f * kMarkHalf, at.y - kMarkHalf, color);
}

// The first row shown of a column of count rows whose focus must be in view.
int firstShown(int focus, int count)
{
    return std::clamp(focus - kMaxRows / 2, 0, std::max(0, count - kMaxRows));
}

void drawBar(const Layout& layout, const LevelEditor& editor, const EditorStatus& status)
{
    drawPanel(layout.left - kEdgeGap, layout.barBottom, layout.right + kEdgeGap, layout.top, kPanelColor,
              kPanelOpacity);
    // TRANSLATORS: the level editor's top bar: the level's name and how many pieces it has.
    std::string bar = fillIn(tr("Editing %s: %s pieces"), {status.level, std::to_string(editor.pieceCount())});
    bar += "   " + (editor.snapping() ? fillIn(tr("grid %s"), {PieceLine::numberText(editor.grid())})
                                      // TRANSLATORS: the level editor's grid with snapping switched off.
                                      : std::string(tr("grid off")));
    bar += "   " + status.proof;
    layout.fitted(bar, layout.left + layout.margin, layout.top - layout.row, kPanelHeadingColor);
}

// A column of rows under a heading, at x, as wide as width; focus highlighted.
void drawColumn(const Layout& layout, float x, float width, const std::string& heading, int count, int focus,
                const std::function<void(int index, float y)>& row)
{
    const int first = firstShown(focus, count);
    const int shown = std::min(count - first, kMaxRows);
    const float top = layout.barBottom - layout.margin;
    drawPanel(x, top - static_cast<float>(shown + 1) * layout.row - layout.margin, x + width, top, kPanelColor,
              kPanelOpacity);
    layout.text(heading, x + layout.margin, top - layout.row + layout.margin, kPanelHeadingColor);
    for (int i = 0; i < shown; ++i) {
        const float y = top - static_cast<float>(i + 2) * layout.row + layout.margin;
        if (first + i == focus)
            drawPanel(x, y - layout.margin, x + width, y + layout.row - layout.margin, kFocusColor, 0.95f);
        row(first + i, y);
    }
}

void drawPalette(const Layout& layout, const LevelEditor& editor)
{
    const auto& kinds = editor.palette();
    // TRANSLATORS: the level editor's list of the kinds of line it can place.
    const std::string heading = tr("Palette (1 / 2)");
    float width = layout.width(heading);
    for (const LevelLineKind& kind : kinds)
        width = std::max(width, layout.width(kind.word));
    width += 2.0f * layout.margin;
    drawColumn(layout, layout.left, width, heading, static_cast<int>(kinds.size()),
               static_cast<int>(editor.paletteIndex()), [&](int index, float y) {
                   layout.text(kinds[static_cast<std::size_t>(index)].word, layout.left + layout.margin, y,
                               kPanelTextColor);
               });
}

void drawProperties(const Layout& layout, const LevelEditor& editor)
{
    const std::vector<EditorProperty> fields = editor.properties();
    // TRANSLATORS: the level editor's panel heading when no piece is selected.
    const std::string heading = editor.selected() < 0 ? std::string(tr("nothing selected"))
                                                      : editor.selectedName() + "   (, . - =)";
    float names = 0.0f;
    float values = 0.0f;
    float ranges = 0.0f;
    for (const EditorProperty& field : fields) {
        names = std::max(names, layout.width(field.name));
        values = std::max(values, layout.width(field.value));
        ranges = std::max(ranges, layout.width(field.range));
    }
    const float width = std::max(layout.width(heading), names + values + ranges + 2.0f * kColumnGap * layout.row /
                                                                                      kRowHeight) +
                        2.0f * layout.margin;
    const float x = layout.right - width;
    const float valueX = x + layout.margin + names + kColumnGap * layout.row / kRowHeight;
    const float rangeX = valueX + values + kColumnGap * layout.row / kRowHeight;
    drawColumn(layout, x, width, heading, static_cast<int>(fields.size()), static_cast<int>(editor.propertyFocus()),
               [&](int index, float y) {
                   const EditorProperty& field = fields[static_cast<std::size_t>(index)];
                   layout.text(field.name, x + layout.margin, y, kPanelTextColor);
                   layout.text(field.value, valueX, y, kPanelHeadingColor);
                   layout.text(field.range, rangeX, y, kRangeColor);
               });
}

void drawMarks(const Layout& layout, const LevelEditor& editor, const Camera& camera)
{
    const std::vector<glm::vec3> path = editor.selectedPath();
    for (std::size_t i = 0; i < path.size(); ++i)
        mark(layout, camera, path[i], std::to_string(i + 1), kPathColor);
    glm::vec3 at;
    if (path.empty() && editor.selectedPosition(at))
        mark(layout, camera, at, editor.selectedName(), kMarkColor);
}

void drawKeys(const Layout& layout, const EditorStatus& status)
{
    // TRANSLATORS: the level editor's keys, first line.
    const std::string first = tr("Mouse: turn, pan, zoom, pick   W A S D Q E: camera   Tab: next piece   "
                                 "Enter: place   Arrows, Page up / down: move");
    // TRANSLATORS: the level editor's keys, second line.
    const std::string second = tr("R: turn   [ ]: size   C: copy   Delete: remove   Z / Y: undo / redo   "
                                  "G / H: grid   F5: play-test   F2: save   Escape: leave");
    const float rows = status.message.empty() ? 2.0f : 3.0f;
    const float bottom = layout.bottom + layout.margin;
    drawPanel(layout.left - kEdgeGap, layout.bottom, layout.right + kEdgeGap, bottom + rows * layout.row, kPanelColor,
              kPanelOpacity);
    const float x = layout.left + layout.margin;
    layout.fitted(second, x, bottom + layout.margin, kPanelTextColor);
    layout.fitted(first, x, bottom + layout.row + layout.margin, kPanelTextColor);
    if (!status.message.empty())
        layout.fitted(status.message, x, bottom + 2.0f * layout.row + layout.margin, kWarningColor);
}

} // namespace

void drawEditorView(const LevelEditor& editor, const Camera& camera, const EditorStatus& status)
{
    const Layout layout;
    drawMarks(layout, editor, camera);
    drawBar(layout, editor, status);
    drawPalette(layout, editor);
    drawProperties(layout, editor);
    drawKeys(layout, status);
}

void drawPlayTestHint()
{
    const Layout layout;
    // TRANSLATORS: over a level tried out from the level editor.
    const std::string hint = tr("Play-test: Escape goes back to the editor");
    drawPanel(layout.left - kEdgeGap, layout.bottom, layout.right + kEdgeGap, layout.bottom + layout.row + layout.margin,
              kPanelColor, kPanelOpacity);
    layout.fitted(hint, layout.left + layout.margin, layout.bottom + 2.0f * layout.margin, kPanelTextColor);
}
