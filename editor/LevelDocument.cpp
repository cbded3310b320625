/*
 * Holds a level's text as lines that keep their own line ends, and makes each edit a Change: a run
 * of old lines and the run that replaces it. An edit builds a Change, take() applies it to a copy
 * and has the reader parse the whole result, and only then are the lines, the plan and the undo
 * list replaced together. Undo and redo move Changes between two stacks and parse again, so plan()
 * matches the lines after them too.
 */
#include "editor/LevelDocument.h"

#include <sstream>
#include <utility>

// The text is split and parsed into locals first, so refused text leaves the old lines, plan and
// history in place.
bool LevelDocument::open(const std::string& text, const std::string& path, std::string& error)
{
    std::vector<Line> lines = split(text);
    LevelPlan plan;
    path_ = path;
    if (!check(lines, plan, error))
        return false;
    lines_ = std::move(lines);
    plan_ = std::move(plan);
    // The old Changes hold positions in the previous text and would splice the wrong lines here.
    done_.clear();
    undone_.clear();
    ++revision_;
    return true;
}

// Joining the result gives the text back exactly. "a\r\nb" becomes {"a", "\r\n"} and {"b", ""}; a
// final newline adds no empty line after it, and empty text gives no lines.
std::vector<LevelDocument::Line> LevelDocument::split(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        // The test end > start keeps an empty first line from reading before the start of the
        // text.
        std::size_t end = newline;
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.push_back({text.substr(start, end - start), text.substr(end, newline + 1 - end)});
        start = newline + 1;
    }
    return lines;
}

std::string LevelDocument::join(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text += line.text + line.end;
    return text;
}

std::string LevelDocument::text() const
{
    return join(lines_);
}

// New lines end as the file's first line does: a file written on Windows stays one.
std::string LevelDocument::newLineEnd() const
{
    return !lines_.empty() && lines_.front().end == "\r\n" ? "\r\n" : "\n";
}

bool LevelDocument::check(const std::vector<Line>& lines, LevelPlan& plan, std::string& error) const
{
    std::istringstream in(join(lines));
    return LevelFile::parseDraft(in, path_, plan, error);
}

// Works on a copy and leaves lines_ alone. Only the size of before counts here, not its content,
// so the caller must make sure that at + before.size() stays within the lines.
std::vector<LevelDocument::Line> LevelDocument::applied(const Change& change) const
{
    std::vector<Line> lines(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(change.at));
    lines.insert(lines.end(), change.after.begin(), change.after.end());
    lines.insert(lines.end(), lines_.begin() + static_cast<std::ptrdiff_t>(change.at + change.before.size()),
                 lines_.end());
    return lines;
}

bool LevelDocument::take(Change change, std::string& error)
{
    // A line break inside a line would make two lines of one: the reader would see another level.
    for (const Line& line : change.after) {
        if (line.text.find_first_of("\n") != std::string::npos) {
            error = "ERROR: " + path_ + ":" + std::to_string(change.at + 1) + ": a line may not hold a line break";
            return false;
        }
    }
    std::vector<Line> lines = applied(change);
    LevelPlan plan;
    if (!check(lines, plan, error))
        return false;
    lines_ = std::move(lines);
    plan_ = std::move(plan);
    done_.push_back(std::move(change));
    // A new edit ends the redo branch: its Changes were made against lines that may now differ.
    undone_.clear();
    ++revision_;
    return true;
}

bool LevelDocument::replaceLine(std::size_t index, const std::string& text, std::string& error)
{
    if (index >= lines_.size())
        return insertLine(index, text, error);
    const Line& old = lines_[index];
    if (old.text == text)
        return true; // nothing to undo
    // The Change holds copies of the old line, so it stays valid when take() replaces lines_. The
    // line keeps its own line end.
    return take({index, {old}, {{text, old.end}}}, error);
}

bool LevelDocument::insertLine(std::size_t index, const std::string& text, std::string& error)
{
    if (index > lines_.size())
        index = lines_.size();
    // After a last line without a line end, that line gains one and the new line goes without.
    if (index == lines_.size() && !lines_.empty() && lines_.back().end.empty()) {
        const Line& last = lines_.back();
        // Both effects go into one Change, so one undo takes back both: "a" plus "b" becomes
        // "a\nb" and returns to "a".
        return take({index - 1, {last}, {{last.text, newLineEnd()}, {text, ""}}}, error);
    }
    return take({index, {}, {{text, newLineEnd()}}}, error);
}

bool LevelDocument::removeLine(std::size_t index, std::string& error)
{
    if (index >= lines_.size())
        return true;
    // The last line goes with the line end before it when it had none itself.
    if (index + 1 == lines_.size() && index > 0 && lines_[index].end.empty()) {
        const Line& before = lines_[index - 1];
        // "a\nb" without its last line becomes "a", not "a\n", so the file still ends without a
        // line end.
        return take({index - 1, {before, lines_[index]}, {{before.text, ""}}}, error);
    }
    return take({index, {lines_[index]}, {}}, error);
}

// The caller makes sure that from is not empty. Undo swaps before and after, applies the Change
// and swaps them back, so both stacks hold Changes in their forward form. The position fits both
// ways because Changes are undone in strict reverse order.
void LevelDocument::step(std::vector<Change>& from, std::vector<Change>& to, bool forward)
{
    Change change = std::move(from.back());
    from.pop_back();
    if (!forward)
        std::swap(change.before, change.after);
    lines_ = applied(change);
    if (!forward)
        std::swap(change.before, change.after);
    // Every state undo or redo reaches was taken by the reader once already.
    std::string error;
    check(lines_, plan_, error);
    to.push_back(std::move(change));
    // Counts up on undo as well, so returning to an earlier text still gives a new revision.
    ++revision_;
}

bool LevelDocument::undo()
{
    if (done_.empty())
        return false;
    step(done_, undone_, false);
    return true;
}

bool LevelDocument::redo()
{
    if (undone_.empty())
        return false;
    step(undone_, done_, true);
    return true;
}
