#pragma once
// One line of a level file as the editor changes it: its words, the spaces between them and its
// comment. A field changed keeps every other word, the gaps and the player's comment as they were,
// so that a diff of an edited level shows only what the editor changed.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/LevelFile.h"

class PieceLine {
public:
    explicit PieceLine(const std::string& content);
    // A new line of the kind at a place: every field at a value the reader takes (the size of a
    // block a step to stand on, a platform going back and forth beside the place). name is the
    // scene key, for kinds that have one.
    static PieceLine fresh(const LevelLineKind& kind, const glm::vec3& at, const std::string& name);

    // The kind's word ("block"), or "" for a blank or comment line.
    const std::string& word() const;
    // The words after the kind's word (for a platform its path points follow its fields).
    std::size_t fieldCount() const { return words_.empty() ? 0 : words_.size() - 1; }
    const std::string& field(std::size_t index) const { return words_.at(index + 1); }
    void setField(std::size_t index, const std::string& text);
    // A word more at the end (before the comment), or the last word gone.
    void appendField(const std::string& text);
    void removeLastField();
    // The field read as a number, 0 when it is none.
    float number(std::size_t index) const;
    void setNumber(std::size_t index, float value);

    // Where it stands: its X Y Z fields (a platform: its first point). false for a line without.
    bool position(const LevelLineKind& kind, glm::vec3& at) const;
    // Moves it by delta: its X Y Z fields and every point of its path.
    void moveBy(const LevelLineKind& kind, const glm::vec3& delta);
    // Its WIDTH HEIGHT DEPTH, for kinds that have a size; false otherwise.
    bool size(const LevelLineKind& kind, glm::vec3& extent) const;
    void setSize(const LevelLineKind& kind, const glm::vec3& extent);
    // A quarter turn about the vertical: a box swaps its width and depth, a platform's path turns
    // about its first point. false for kinds whose look does not turn (a tree, the rabbit).
    bool turn(const LevelLineKind& kind);

    std::string text() const;

    // A number as the editor writes it: the shortest text that reads back to the same float,
    // after rounding to a thousandth (a grid's steps stay "12.5", not "12.500001").
    static std::string numberText(float value);

private:
    int fieldNamed(const LevelLineKind& kind, const char* name) const;
    std::size_t pathStart(const LevelLineKind& kind) const { return kind.fields.size(); }

    std::string lead_;               // the spaces before the first word
    std::vector<std::string> words_;
    std::vector<std::string> gaps_;  // gaps_[i]: the spaces after words_[i], before words_[i + 1]
    std::string tail_;               // the spaces after the last word and the comment
};
