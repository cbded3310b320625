#pragma once
// What the editor does to a level, apart from how it is shown: the level being made (a
// LevelDocument), the piece selected, the palette of every kind of line the reader knows, the grid
// pieces snap to, and the property panel of the selected line. Every command is one change of
// one line, checked by the reader; one it refuses leaves the level as it was and says why in the
// reader's own words (message()).

#include <cstddef>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "editor/LevelDocument.h"

// One field of the selected line as the property panel shows it.
struct EditorProperty {
    std::string name;  // "X", "WIDTH", "MODE", "points"
    std::string value; // as written in the file
    std::string range; // "-10000 to 10000"; "" for a field without one
};

class LevelEditor {
public:
    LevelEditor();

    // A level from nothing: a title, the sun, the lamp and the snow, which every level has once.
    void newLevel(const std::string& path, const std::string& title);
    // The text of a level file to edit; false with the reader's line when it cannot be.
    bool open(const std::string& text, const std::string& path, std::string& error);

    const LevelDocument& document() const { return document_; }
    // The last command's outcome for the player: the reader's refusal, or "" after a success.
    const std::string& message() const { return message_; }

    // The palette: every kind of line, its word shown.
    const std::vector<LevelLineKind>& palette() const { return palette_; }
    std::size_t paletteIndex() const { return paletteIndex_; }
    void stepPalette(int direction);

    // The grid: its step in units, and whether pieces snap to it.
    float grid() const { return kGridSteps[gridIndex_]; }
    bool snapping() const { return snapping_; }
    void stepGrid();
    void toggleSnapping() { snapping_ = !snapping_; }
    // A place on the grid (as it is, with snapping off).
    glm::vec3 snapped(const glm::vec3& at) const;

    // The line selected, or -1. Tab's order is the file's; every line of a kind can be selected.
    int selected() const { return selected_; }
    void select(int line);
    void selectNext(int direction);
    // The state line's selected=: "block:ground", "hat", "-" for none.
    std::string selectedName() const;
    // The line nearest along the ray among the pieces that stand somewhere; -1 for none.
    int pick(const glm::vec3& origin, const glm::vec3& direction) const;
    // Where the selected line stands, false for a line without a place.
    bool selectedPosition(glm::vec3& at) const;
    // The selected platform's path, empty for anything else.
    std::vector<glm::vec3> selectedPath() const;

    // The palette's kind at a place (snapped), as a new line at the end of the file; selected.
    bool place(const glm::vec3& at);
    // The selected line moved by steps of the grid (of 0.1 unit with snapping off).
    bool moveSelected(const glm::vec3& steps);
    // Wider, taller or deeper by steps of the grid; a kind without a size refuses.
    bool resizeSelected(const glm::vec3& steps);
    bool turnSelected();
    // A copy one grid step east of it (with a name of its own), selected.
    bool duplicateSelected();
    bool deleteSelected();
    bool undo();
    bool redo();

    std::vector<EditorProperty> properties() const;
    std::size_t propertyFocus() const { return propertyFocus_; }
    void stepPropertyFocus(int direction);
    // The focused field a step up (+1) or down (-1): a number by its step, a mode switched, the
    // path a point longer or shorter.
    bool stepProperty(int direction);

    // Pieces in the level (the lines that place something).
    std::size_t pieceCount() const { return document_.plan().pieces.size(); }

    static constexpr float kGridSteps[] = {1.0f, 2.0f, 5.0f, 10.0f, 0.5f};

private:
    const LevelLineKind* kindOf(const std::string& word) const;
    bool change(std::size_t line, const std::string& text);
    bool insert(const std::string& text);
    std::string freshName(const std::string& word) const;
    float step() const;
    void keepSelectionInside();

    LevelDocument document_;
    std::vector<LevelLineKind> palette_;
    std::size_t paletteIndex_ = 0;
    std::size_t gridIndex_ = 0;
    bool snapping_ = true;
    int selected_ = -1;
    std::size_t propertyFocus_ = 0;
    std::string message_;
};
