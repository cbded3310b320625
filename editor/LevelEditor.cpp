/*
 * Turns editor commands into edits of single lines of the level's text. A command parses the
 * selected line into a temporary PieceLine, alters that and hands its text to the document, which
 * takes it or puts the refusal in message_. The selection is a line index, with -1 for none, so
 * whatever may shift or remove lines has to run keepSelectionInside() afterwards. The palette
 * doubles as the table of known words: a line whose word is not in it cannot be selected. Picking
 * and fresh names read the parsed plan instead of the lines.
 */
#include "editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "editor/PieceLine.h"
#include "game/SolidShapes.h"

namespace {

// What a new level starts with: the village's light and snow, which a player rarely wants to
// begin from nothing.
constexpr const char* kNewLevelLines[] = {
    "sun 0 -1 -1 0.8 0.8 0.8",
    "lamp 0 0 0 1 1 1 1 0.4 0.1",
    "snow 0 100 0 -0.02 0.004 -0.02 0.04 0.002 0.04 0 -0.000003 0 1 1 1 15000 3500 0.4 80 15 15 15",
};
// With snapping off a piece moves by this much a key.
constexpr float kFineStep = 0.1f;
// A field without a grid meaning (a colour, a speed, a time) steps by this share of its range,
// at most kMaxFieldStep.
constexpr float kRangeShareStep = 0.01f;
constexpr float kMaxFieldStep = 1.0f;

// What a click may hit of a piece that has no solid box: a box around where it stands, about the
// size it looks (feet at the bottom for the figures).
struct PickBox {
    glm::vec3 centre;
    // Half extents: the box reaches this far from the centre both ways on each axis.
    glm::vec3 half;
};

// Returns false, with box untouched, for a kind that has no case here; pick() then passes over the
// piece.
bool pickBox(const LevelPiece& piece, PickBox& box)
{
    using K = LevelPiece::Kind;
    const glm::vec3 p = piece.position;
    switch (piece.kind) {
    case K::Block:
    case K::Iceblock:
    case K::Platform:
        // The piece's size is its full extent, the box wants half of it.
        box = {p, 0.5f * piece.size};
        return true;
    case K::House:
        box = {p, kHouseHalfExtents};
        return true;
    case K::Tree:
        box = {p, kTreeHalfExtents};
        return true;
    case K::Castle:
        // Takes the larger half extent on each axis, so one box covers both the platform's and the
        // tower's extents.
        box = {p, glm::max(kCastlePlatformHalfExtents, kCastleTowerHalfExtents)};
        return true;
    case K::Rabbit:
        box = {p, {1.0f, 3.0f, 1.0f}};
        return true;
    case K::Hat:
        box = {p, {1.0f, 1.0f, 1.0f}};
        return true;
    case K::Carrot:
        box = {p, {1.0f, 1.5f, 1.0f}};
        return true;
    case K::Santa:
    case K::Snowman:
        // Lifted by its own half height so that the bottom sits at the piece's position: y runs
        // from p.y to p.y + 8. The checkpoint and the sign below do the same.
        box = {p + glm::vec3(0.0f, 4.0f, 0.0f), {2.0f, 4.0f, 2.0f}};
        return true;
    case K::Checkpoint:
        box = {p + glm::vec3(0.0f, 5.0f, 0.0f), {2.0f, 5.0f, 2.0f}};
        return true;
    case K::Sign:
        box = {p + glm::vec3(0.0f, 3.0f, 0.0f), {2.0f, 3.0f, 2.0f}};
        return true;
    }
    return false;
}

// The distance along the ray to the box, or a negative number when it misses (slabs).
float hitDistance(const PickBox& box, const glm::vec3& origin, const glm::vec3& direction)
{
    // Starting at 0 cuts off what lies behind the origin: a box from -6 to -4 along the ray leaves
    // farthest at -4, below nearest, and misses. From inside a box the result is 0. The result
    // counts in lengths of direction, so it is a true distance only for a unit vector.
    float nearest = 0.0f;
    float farthest = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = box.centre[axis] - box.half[axis];
        const float hi = box.centre[axis] + box.half[axis];
        // A ray parallel to this pair of faces never crosses them, and dividing by almost zero
        // would be useless; it can hit only if it already runs between them.
        if (std::fabs(direction[axis]) < 1e-8f) {
            if (origin[axis] < lo || origin[axis] > hi)
                return -1.0f;
            continue;
        }
        float t1 = (lo - origin[axis]) / direction[axis];
        float t2 = (hi - origin[axis]) / direction[axis];
        // Along a negative direction the high face is met first, so the two are put in order of
        // travel.
        if (t1 > t2)
            std::swap(t1, t2);
        nearest = std::max(nearest, t1);
        farthest = std::min(farthest, t2);
        // The ray has left one slab before entering another, so it is never inside all three at
        // once.
        if (nearest > farthest)
            return -1.0f;
    }
    return nearest;
}

// Tells fields measured in the level's space, which step by the grid, from the others. A
// coordinate letter followed by a digit, such as X1, counts too.
bool isPlaceField(const std::string& name)
{
    static const std::set<std::string> places{"X", "Y", "Z", "WIDTH", "HEIGHT", "DEPTH", "AX", "AY", "AZ"};
    return places.count(name) > 0 || (name.size() >= 2 && (name[0] == 'X' || name[0] == 'Y' || name[0] == 'Z') &&
                                      std::isdigit(static_cast<unsigned char>(name[1])));
}

std::string rangeText(const LevelField& field)
{
    // Only numbers have bounds to show; a mode lists its two words and other types show nothing.
    if (field.type != LevelField::Type::Number && field.type != LevelField::Type::Whole)
        return field.type == LevelField::Type::Mode ? "back or loop" : "";
    return PieceLine::numberText(field.lo) + " to " + PieceLine::numberText(field.hi);
}

} // namespace

LevelEditor::LevelEditor() : palette_(LevelFile::lineKinds())
{
    // The pieces a level is made of first, in the order a level is usually built; the lines a
    // level has once (its light, its snow, its title) after them.
    const std::vector<std::string> first{"rabbit", "hat",    "santa",  "block", "iceblock", "platform", "carrot",
                                         "checkpoint", "snowman", "tree", "house", "castle", "sign"};
    // A word missing from the list gets the rank 13, the list's length, so all such words tie
    // behind the listed ones. The sort must be stable to keep those ties in the order lineKinds()
    // gave them.
    std::stable_sort(palette_.begin(), palette_.end(), [&](const LevelLineKind& a, const LevelLineKind& b) {
        const auto rank = [&](const std::string& word) {
            return static_cast<std::size_t>(std::find(first.begin(), first.end(), word) - first.begin());
        };
        return rank(a.word) < rank(b.word);
    });
}

// Builds the starting text and sends it through open(), so a new level is parsed, and its history
// and selection reset, just as for a file.
void LevelEditor::newLevel(const std::string& path, const std::string& title)
{
    std::string text = "title " + title + "\n";
    for (const char* line : kNewLevelLines)
        text += std::string(line) + "\n";
    std::string error;
    open(text, path, error);
}

bool LevelEditor::open(const std::string& text, const std::string& path, std::string& error)
{
    if (!document_.open(text, path, error))
        return false;
    // The index belonged to the old text. It is reset only after the document took the new one, so
    // a refused file leaves the selection as it was.
    selected_ = -1;
    message_.clear();
    return true;
}

// Null means that the word is not in the palette, which callers take as a line they cannot select
// or edit. The pointer leads into palette_, so it holds only while the palette is not changed.
const LevelLineKind* LevelEditor::kindOf(const std::string& word) const
{
    for (const LevelLineKind& kind : palette_) {
        if (kind.word == word)
            return &kind;
    }
    return nullptr;
}

void LevelEditor::stepPalette(int direction)
{
    const std::size_t count = palette_.size();
    // Adds count - 1 instead of subtracting 1, as the index is unsigned: with 5 entries, back from
    // 0 is (0 + 5 + 4) % 5 = 4. The palette must not be empty.
    paletteIndex_ = (paletteIndex_ + count + (direction < 0 ? count - 1 : 1)) % count;
}

void LevelEditor::stepGrid()
{
    gridIndex_ = (gridIndex_ + 1) % std::size(kGridSteps);
}

glm::vec3 LevelEditor::snapped(const glm::vec3& at) const
{
    if (!snapping_)
        return at;
    // Rounds each axis to the nearest multiple of the grid: 1.3 on a grid of 0.5 is 2.6 steps,
    // rounded to 3, giving 1.5.
    return glm::round(at / grid()) * grid();
}

float LevelEditor::step() const
{
    return snapping_ ? grid() : kFineStep;
}

void LevelEditor::select(int line)
{
    selected_ = line;
    // The new line may have other fields, so the focus starts at the first.
    propertyFocus_ = 0;
    keepSelectionInside();
}

void LevelEditor::keepSelectionInside()
{
    // The range tests must come first, since line() throws for an index outside the document.
    if (selected_ < 0 || selected_ >= static_cast<int>(document_.lineCount()) ||
        !kindOf(PieceLine(document_.line(static_cast<std::size_t>(selected_))).word()))
        selected_ = -1;
    // Counted after the selection is settled, because properties() reads selected_. The focus then
    // moves to the last row if its own is gone.
    const std::size_t count = properties().size();
    if (propertyFocus_ >= count)
        propertyFocus_ = count == 0 ? 0 : count - 1;
}

void LevelEditor::selectNext(int direction)
{
    const int count = static_cast<int>(document_.lineCount());
    int line = selected_;
    for (int tried = 0; tried < count; ++tried) {
        // With nothing selected, the search starts at the first or last line, depending on
        // direction; otherwise it wraps: of 4 lines, 3 goes on to 0 and 0 back to 3. Lines with
        // unknown words are passed over, and after count tries the selection stays as it is.
        line = line < 0 ? (direction > 0 ? 0 : count - 1) : (line + count + direction) % count;
        if (kindOf(PieceLine(document_.line(static_cast<std::size_t>(line))).word())) {
            select(line);
            return;
        }
    }
}

std::string LevelEditor::selectedName() const
{
    if (selected_ < 0)
        return "-";
    const PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    // Only a kind whose first field is a name has one to show after the word; other lines show the
    // word alone.
    if (kind && !kind->fields.empty() && kind->fields.front().type == LevelField::Type::Name && line.fieldCount() > 0)
        return line.word() + ":" + line.field(0);
    return line.word();
}

// Returns the line index of the nearest piece hit, or -1. Only lines that the reader made into
// pieces can be hit.
int LevelEditor::pick(const glm::vec3& origin, const glm::vec3& direction) const
{
    int found = -1;
    float nearest = std::numeric_limits<float>::max();
    for (const LevelPiece& piece : document_.plan().pieces) {
        PickBox box;
        if (!pickBox(piece, box))
            continue;
        const float t = hitDistance(box, origin, direction);
        // Strictly nearer, so of two pieces at the same distance the earlier one in the plan wins.
        // All distances share one scale, so direction need not be a unit vector.
        if (t >= 0.0f && t < nearest) {
            nearest = t;
            found = static_cast<int>(document_.lineOf(piece));
        }
    }
    return found;
}

bool LevelEditor::selectedPosition(glm::vec3& at) const
{
    if (selected_ < 0)
        return false;
    const PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    return kind && line.position(*kind, at);
}

std::vector<glm::vec3> LevelEditor::selectedPath() const
{
    for (const LevelPiece& piece : document_.plan().pieces) {
        if (static_cast<int>(document_.lineOf(piece)) == selected_)
            return piece.path;
    }
    return {};
}

bool LevelEditor::change(std::size_t line, const std::string& text)
{
    // message_ also serves as the error string, so it is cleared first to keep an old refusal from
    // standing beside a change that worked.
    message_.clear();
    if (document_.replaceLine(line, text, message_))
        return true;
    return false;
}

bool LevelEditor::insert(const std::string& text)
{
    message_.clear();
    if (!document_.insertLine(document_.lineCount(), text, message_))
        return false;
    // The new line is the last one, so its index is known only once the count has grown.
    select(static_cast<int>(document_.lineCount()) - 1);
    return true;
}

// Gives the lowest free number: with block1 and block3 taken, the next is block2. The names of
// pieces of every kind are compared, and the loop ends because they are finite in number.
std::string LevelEditor::freshName(const std::string& word) const
{
    std::set<std::string> taken;
    for (const LevelPiece& piece : document_.plan().pieces)
        taken.insert(piece.name);
    for (int n = 1;; ++n) {
        const std::string name = word + std::to_string(n);
        if (!taken.count(name))
            return name;
    }
}

bool LevelEditor::place(const glm::vec3& at)
{
    const LevelLineKind& kind = palette_.at(paletteIndex_);
    // A title's name is the text itself and needs no number to make it unique.
    const std::string name = kind.word == "title" ? "My level" : freshName(kind.word);
    return insert(PieceLine::fresh(kind, snapped(at), name).text());
}

bool LevelEditor::moveSelected(const glm::vec3& steps)
{
    if (selected_ < 0)
        return false;
    PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    glm::vec3 at;
    if (!kind || !line.position(*kind, at))
        return false;
    // A piece off the grid (from a file written by hand) comes onto it along the axis it moves;
    // the other axes stay as they are.
    glm::vec3 target = at + steps * step();
    // A piece at x 1.3 moved one step on a grid of 0.5 aims for 1.8 and lands on 2.0. With
    // snapping off, snapped() returns the target as it is and the move is exactly the fine step.
    const glm::vec3 onGrid = snapped(target);
    for (int axis = 0; axis < 3; ++axis)
        target[axis] = steps[axis] != 0.0f ? onGrid[axis] : at[axis];
    // moveBy() takes an offset, not a position, so the snapped target is turned back into a
    // difference.
    line.moveBy(*kind, target - at);
    return change(static_cast<std::size_t>(selected_), line.text());
}

bool LevelEditor::resizeSelected(const glm::vec3& steps)
{
    if (selected_ < 0)
        return false;
    PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    glm::vec3 extent;
    if (!kind || !line.size(*kind, extent))
        return false;
    // Sizes are not rounded to the grid as positions are: 1.3 grows to 1.8 with a step of 0.5. No
    // limit is set here; the reader judges the result in change().
    line.setSize(*kind, extent + steps * step());
    return change(static_cast<std::size_t>(selected_), line.text());
}

bool LevelEditor::turnSelected()
{
    if (selected_ < 0)
        return false;
    PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    // False without a message when the kind is unknown or the line cannot be turned.
    if (!kind || !line.turn(*kind))
        return false;
    return change(static_cast<std::size_t>(selected_), line.text());
}

bool LevelEditor::duplicateSelected()
{
    if (selected_ < 0)
        return false;
    PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    if (!kind)
        return false;
    // A copy under the old name would share it with the original, so a named kind gets a fresh
    // one.
    if (!kind->fields.empty() && kind->fields.front().type == LevelField::Type::Name)
        line.setField(0, freshName(kind->word));
    // One step along X, so that the copy does not lie exactly on the original. insert() selects
    // the copy, so repeating the command lays out a row.
    line.moveBy(*kind, {step(), 0.0f, 0.0f});
    return insert(line.text());
}

bool LevelEditor::deleteSelected()
{
    if (selected_ < 0)
        return false;
    message_.clear();
    if (!document_.removeLine(static_cast<std::size_t>(selected_), message_))
        return false;
    // The index is unchanged, so the line that moved up into the gap becomes the selected one if
    // its word is known. After the document's last line is removed, nothing is selected.
    keepSelectionInside();
    return true;
}

bool LevelEditor::undo()
{
    message_.clear();
    const bool undone = document_.undo();
    // The selection stays at its line number, whatever line is there now. Undoing the placement of
    // the last line leaves that number past the end, and the selection is dropped.
    keepSelectionInside();
    return undone;
}

bool LevelEditor::redo()
{
    message_.clear();
    const bool redone = document_.redo();
    keepSelectionInside();
    return redone;
}

// Lists the kind's own fields first, then for a kind with a path a row "points" and the
// coordinates. stepProperty() turns a row back into a field by this order, so the two must change
// together.
std::vector<EditorProperty> LevelEditor::properties() const
{
    std::vector<EditorProperty> shown;
    if (selected_ < 0 || selected_ >= static_cast<int>(document_.lineCount()))
        return shown;
    const PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind* kind = kindOf(line.word());
    if (!kind)
        return shown;
    for (std::size_t i = 0; i < kind->fields.size() && i < line.fieldCount(); ++i)
        shown.push_back({kind->fields[i].name, line.field(i), rangeText(kind->fields[i])});
    if (kind->pathFollows) {
        // What follows the kind's own fields is three numbers a point: 11 fields, 5 of them the
        // kind's own, make 2 points.
        const std::size_t points = (line.fieldCount() - kind->fields.size()) / 3;
        shown.push_back({"points", std::to_string(points), std::to_string(kMinPathPoints) + " to " +
                                                              std::to_string(kMaxPathPoints)});
        for (std::size_t i = kind->fields.size(); i < line.fieldCount(); ++i) {
            // The fifth coordinate, at offset 4, gives 4 / 3 + 1 = 2 and 4 % 3 = 1, so it is named
            // Y2.
            const std::size_t point = (i - kind->fields.size()) / 3 + 1;
            const char* axes[] = {"X", "Y", "Z"};
            shown.push_back({axes[(i - kind->fields.size()) % 3] + std::to_string(point), line.field(i),
                             "-10000 to 10000"});
        }
    }
    return shown;
}

void LevelEditor::stepPropertyFocus(int direction)
{
    const std::size_t count = properties().size();
    if (count == 0)
        return;
    // Wraps as stepPalette() does; the return above keeps this from dividing by zero.
    propertyFocus_ = (propertyFocus_ + count + (direction < 0 ? count - 1 : 1)) % count;
}

bool LevelEditor::stepProperty(int direction)
{
    const std::vector<EditorProperty> shown = properties();
    // Also covers an empty selection, which has no rows. Past this test the selected line exists
    // and its kind is known, which the next two lines rely on.
    if (propertyFocus_ >= shown.size())
        return false;
    PieceLine line(document_.line(static_cast<std::size_t>(selected_)));
    const LevelLineKind& kind = *kindOf(line.word());
    const EditorProperty& property = shown[propertyFocus_];
    const std::size_t fields = kind.fields.size();
    if (property.name == "points") {
        // A point more goes a grid step east of the last; the last point goes with one fewer.
        const std::size_t last = line.fieldCount() - 3;
        if (direction > 0) {
            // last is the index of the last point's X. Y and Z are copied as text, so (10, 2, 5)
            // with a step of 0.5 is followed by (10.5, 2, 5).
            line.appendField(PieceLine::numberText(line.number(last) + step()));
            line.appendField(line.field(last + 1));
            line.appendField(line.field(last + 2));
        } else {
            for (int i = 0; i < 3; ++i)
                line.removeLastField();
        }
        return change(static_cast<std::size_t>(selected_), line.text());
    }
    // The field's index among the line's words after the kind's.
    std::size_t index = propertyFocus_;
    // The row "points" has no field of its own in the line. With 6 fields, row 6 is "points" and
    // row 7, X1, is field 6.
    if (index > fields)
        index -= 1; // past "points"
    if (index < fields && kind.fields[index].type == LevelField::Type::Mode) {
        // There are only two modes, so either direction switches to the other.
        line.setField(index, line.field(index) == "loop" ? "back" : "loop");
        return change(static_cast<std::size_t>(selected_), line.text());
    }
    if (index < fields && kind.fields[index].type == LevelField::Type::Name)
        return false;
    // Path coordinates and place fields keep the grid step; the kind's other fields get a step
    // that suits their range.
    float by = step();
    if (index < fields && !isPlaceField(property.name)) {
        // A range of 0 to 1 steps by 0.01; one of 0 to 1000 would step by 10 and is held to 1.
        // Whole numbers move by 1, since a fraction would not fit them.
        const LevelField& field = kind.fields[index];
        by = field.type == LevelField::Type::Whole ? 1.0f
                                                   : std::min(kMaxFieldStep, (field.hi - field.lo) * kRangeShareStep);
    }
    line.setNumber(index, line.number(index) + static_cast<float>(direction) * by);
    return change(static_cast<std::size_t>(selected_), line.text());
}
