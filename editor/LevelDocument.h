#pragma once
// A level file as the editor holds it: its lines exactly as they were read (comments, blank lines,
// spaces and line ends included), changed one line at a time, every change checked by the level
// reader before it is taken and kept for undo and redo without limit. text() is the file's exact
// text; lines the editor did not change come out byte for byte as they went in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/LevelFile.h"

class LevelDocument {
public:
    // Takes text as the level being made (it may lack the rabbit, the hat, ...); false with the
    // reader's error line when the text holds a line the reader refuses.
    bool open(const std::string& text, const std::string& path, std::string& error);

    std::string text() const;
    const std::string& path() const { return path_; }
    std::size_t lineCount() const { return lines_.size(); }
    // The line's text without its line end.
    const std::string& line(std::size_t index) const { return lines_.at(index).text; }
    // The level as the reader reads the text now (line numbers count from 1).
    const LevelPlan& plan() const { return plan_; }
    // The line index of a piece of plan().pieces.
    std::size_t lineOf(const LevelPiece& piece) const { return static_cast<std::size_t>(piece.line - 1); }

    // Each change is checked against the whole level as the reader reads it; one it refuses
    // returns false with the reader's own line ("ERROR: PATH:LINE: ...") and changes nothing.
    bool replaceLine(std::size_t index, const std::string& text, std::string& error);
    bool insertLine(std::size_t index, const std::string& text, std::string& error);
    bool removeLine(std::size_t index, std::string& error);

    bool canUndo() const { return !done_.empty(); }
    bool undo();
    bool redo();
    bool canRedo() const { return !undone_.empty(); }

    // Counts every change, undo and redo: a level proven at one revision is proven no more when
    // the revision moves.
    std::uint64_t revision() const { return revision_; }

private:
    struct Line {
        std::string text;
        std::string end; // "\n", "\r\n", or "" for a last line without one
    };
    // Lines [at, at + before.size()) become after.
    struct Change {
        std::size_t at = 0;
        std::vector<Line> before;
        std::vector<Line> after;
    };

    static std::vector<Line> split(const std::string& text);
    static std::string join(const std::vector<Line>& lines);
    std::vector<Line> applied(const Change& change) const;
    bool check(const std::vector<Line>& lines, LevelPlan& plan, std::string& error) const;
    bool take(Change change, std::string& error);
    void step(std::vector<Change>& from, std::vector<Change>& to, bool forward);
    std::string newLineEnd() const;

    std::string path_;
    std::vector<Line> lines_;
    LevelPlan plan_;
    std::vector<Change> done_;
    std::vector<Change> undone_;
    std::uint64_t revision_ = 0;
};
