#include "editor/PieceLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "render/LevelLook.h"

namespace {

// A new block is a step to stand on, a platform a floe; both fit a rabbit (2 x 6 x 2) with room.
const glm::vec3 kFreshBlockSize{10.0f, 2.0f, 10.0f};
const glm::vec3 kFreshPlatformSize{8.0f, 1.0f, 8.0f};
// A new platform goes this far east of where it was placed and back, at a walking pace.
constexpr float kFreshPathLength = 20.0f;
constexpr float kFreshPlatformSpeed = 3.0f;
// A new medals line: a minute for gold, each medal after it half a minute slower.
constexpr float kFreshMedalSeconds[] = {60.0f, 90.0f, 120.0f};
// Written numbers are rounded to this: the editor's steps are no finer.
constexpr float kWrittenPrecision = 1000.0f;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

const char* const kAxes[] = {"X", "Y", "Z"};
const char* const kExtents[] = {"WIDTH", "HEIGHT", "DEPTH"};

// What a field of a new line holds when the kind gives no better value: inside its range, as
// near nothing as the range allows (a colour black, a factor its least).
float freshNumber(const LevelField& field)
{
    return std::clamp(0.0f, field.lo, field.hi);
}

std::string numbersText(std::initializer_list<float> values)
{
    std::string text;
    for (float value : values)
        text += " " + PieceLine::numberText(value);
    return text;
}

// A new sky, fog, water, shade or music line holds what a level without one has, so that adding
// it changes nothing until it is edited (and a fog with no depth or an unknown loop, which the
// reader refuses, never comes of it). Empty for the other kinds.
std::string lookLineFields(const std::string& word)
{
    const LevelPlan plan;
    const LevelLook& look = plan.look;
    if (word == "sky")
        return numbersText({look.zenith.r, look.zenith.g, look.zenith.b, look.horizon.r, look.horizon.g,
                            look.horizon.b});
    if (word == "fog")
        return numbersText({look.fogNear, look.fogFar});
    if (word == "water")
        return numbersText({look.water.r, look.water.g, look.water.b});
    if (word == "shade")
        return numbersText({look.shade.r, look.shade.g, look.shade.b});
    if (word == "music")
        return " " + plan.music;
    return {};
}

} // namespace

PieceLine::PieceLine(const std::string& content)
{
    const std::size_t hash = content.find('#');
    const std::size_t end = hash == std::string::npos ? content.size() : hash;
    std::size_t i = 0;
    while (i < end && isSpace(content[i]))
        ++i;
    lead_ = content.substr(0, i);
    while (i < end) {
        const std::size_t start = i;
        while (i < end && !isSpace(content[i]))
            ++i;
        words_.push_back(content.substr(start, i - start));
        const std::size_t gap = i;
        while (i < end && isSpace(content[i]))
            ++i;
        gaps_.push_back(content.substr(gap, i - gap));
    }
    // The last word's gap belongs to the tail, with the comment.
    if (!gaps_.empty()) {
        tail_ = gaps_.back();
        gaps_.pop_back();
    }
    tail_ += content.substr(end);
    if (words_.empty()) {
        lead_.clear();
        tail_ = content;
    }
}

PieceLine PieceLine::fresh(const LevelLineKind& kind, const glm::vec3& at, const std::string& name)
{
    std::string text = kind.word;
    if (const std::string look = lookLineFields(kind.word); !look.empty())
        return PieceLine(text + look);
    if (kind.word == "title")
        text += " " + name;
    for (const LevelField& field : kind.fields) {
        text += " ";
        if (field.type == LevelField::Type::Name)
            text += name;
        else if (field.type == LevelField::Type::Mode)
            text += "back";
        else
            text += numberText(freshNumber(field));
    }
    if (kind.pathFollows)
        text += " 0 0 0 0 0 0";
    PieceLine line(text);
    const bool platform = kind.pathFollows;
    if (line.fieldNamed(kind, "WIDTH") >= 0)
        line.setSize(kind, platform ? kFreshPlatformSize : kFreshBlockSize);
    if (line.fieldNamed(kind, "SPEED") >= 0)
        line.setNumber(static_cast<std::size_t>(line.fieldNamed(kind, "SPEED")), kFreshPlatformSpeed);
    if (platform) {
        const std::size_t first = line.pathStart(kind);
        line.setNumber(first + 3, kFreshPathLength);
    }
    // The sun shines down, the lamp has a constant part: the reader refuses them dark at their root.
    for (const char* field : {"DY", "CONSTANT"}) {
        const int index = line.fieldNamed(kind, field);
        if (index >= 0)
            line.setNumber(static_cast<std::size_t>(index), field[0] == 'D' ? -1.0f : 1.0f);
    }
    const char* const medals[] = {"GOLD", "SILVER", "BRONZE"};
    for (int i = 0; i < 3; ++i) {
        const int index = line.fieldNamed(kind, medals[i]);
        if (index >= 0)
            line.setNumber(static_cast<std::size_t>(index), kFreshMedalSeconds[i]);
    }
    line.moveBy(kind, at);
    return line;
}

const std::string& PieceLine::word() const
{
    static const std::string none;
    return words_.empty() ? none : words_.front();
}

void PieceLine::setField(std::size_t index, const std::string& text)
{
    words_.at(index + 1) = text;
}

void PieceLine::appendField(const std::string& text)
{
    if (!words_.empty())
        gaps_.push_back(" ");
    words_.push_back(text);
}

void PieceLine::removeLastField()
{
    if (words_.size() < 2)
        return;
    words_.pop_back();
    gaps_.pop_back();
}

float PieceLine::number(std::size_t index) const
{
    const std::string& text = field(index);
    float value = 0.0f;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() ? value : 0.0f;
}

void PieceLine::setNumber(std::size_t index, float value)
{
    setField(index, numberText(value));
}

int PieceLine::fieldNamed(const LevelLineKind& kind, const char* name) const
{
    for (std::size_t i = 0; i < kind.fields.size() && i < fieldCount(); ++i) {
        if (kind.fields[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool PieceLine::position(const LevelLineKind& kind, glm::vec3& at) const
{
    const int x = fieldNamed(kind, "X");
    if (x >= 0 && fieldNamed(kind, "Z") == x + 2) {
        at = {number(x), number(x + 1), number(x + 2)};
        return true;
    }
    const std::size_t first = pathStart(kind);
    if (kind.pathFollows && fieldCount() >= first + 3) {
        at = {number(first), number(first + 1), number(first + 2)};
        return true;
    }
    return false;
}

void PieceLine::moveBy(const LevelLineKind& kind, const glm::vec3& delta)
{
    const int x = fieldNamed(kind, "X");
    if (x >= 0 && fieldNamed(kind, "Z") == x + 2) {
        for (int axis = 0; axis < 3; ++axis)
            setNumber(x + axis, number(x + axis) + delta[axis]);
    }
    if (!kind.pathFollows)
        return;
    for (std::size_t i = pathStart(kind); i < fieldCount(); ++i)
        setNumber(i, number(i) + delta[static_cast<int>((i - pathStart(kind)) % 3)]);
}

bool PieceLine::size(const LevelLineKind& kind, glm::vec3& extent) const
{
    const int width = fieldNamed(kind, kExtents[0]);
    if (width < 0 || fieldNamed(kind, kExtents[2]) != width + 2)
        return false;
    extent = {number(width), number(width + 1), number(width + 2)};
    return true;
}

void PieceLine::setSize(const LevelLineKind& kind, const glm::vec3& extent)
{
    const int width = fieldNamed(kind, kExtents[0]);
    if (width < 0)
        return;
    for (int axis = 0; axis < 3; ++axis)
        setNumber(width + axis, extent[axis]);
}

bool PieceLine::turn(const LevelLineKind& kind)
{
    glm::vec3 extent;
    if (!size(kind, extent))
        return false;
    setSize(kind, {extent.z, extent.y, extent.x});
    if (!kind.pathFollows || fieldCount() < pathStart(kind) + 3)
        return true;
    // x' = -(z - z0), z' = x - x0 about the first point: a quarter turn, as seen from above.
    const std::size_t first = pathStart(kind);
    const float x0 = number(first);
    const float z0 = number(first + 2);
    for (std::size_t i = first; i + 2 < fieldCount(); i += 3) {
        const float dx = number(i) - x0;
        const float dz = number(i + 2) - z0;
        setNumber(i, x0 - dz);
        setNumber(i + 2, z0 + dx);
    }
    return true;
}

std::string PieceLine::text() const
{
    std::string text = lead_;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        text += words_[i];
        if (i + 1 < words_.size())
            text += i < gaps_.size() && !gaps_[i].empty() ? gaps_[i] : " ";
    }
    return text + tail_;
}

std::string PieceLine::numberText(float value)
{
    float rounded = std::round(value * kWrittenPrecision) / kWrittenPrecision;
    if (!std::isfinite(rounded))
        rounded = value; // beyond what rounding can hold: the reader will say it is out of range
    if (rounded == 0.0f)
        rounded = 0.0f; // never "-0"
    char text[64];
    // Fixed, never "6e+05": the file is read by people.
    const auto [end, status] = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed);
    return status == std::errc() ? std::string(text, end) : "0";
}
