/*
 * Reads the text of a level file into a LevelPlan, or gives one error line. LevelFile::read loads
 * the file and parseLevel feeds it line by line to a Reader, which finds the first word in
 * syntaxTable, checks the tokens against that entry's fields and stores the values in the plan.
 * What needs the whole file, such as a missing rabbit or a hat inside a house, is checked after
 * the last line. The plan is filled in a local copy and moved out on success, so a failed read
 * leaves the caller's plan alone. Checks return an optional string: empty means good, otherwise it
 * holds the reason.
 */
#include "game/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <utility>


#include <glm/geometric.hpp>

#include "audio/MusicNames.h"
#include "game/SolidShapes.h"
#include "locale/Utf8.h"
#include "platform/FileSystem.h"
#include "render/DataPaths.h"

namespace {

// Far beyond any level, near enough that float positions keep a useful precision.
constexpr float kMaxCoordinate = 10000.0f;
// Above zero, so that no block, platform or snowflake has an edge of nothing or a negative one.
constexpr float kMinSize = 0.01f;
constexpr float kMaxColor = 10.0f;
// Counted in bytes, which for a name is the same as characters, since readName accepts printable
// ASCII only.
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxTitleLength = 40;
// A longer text is cut here in error messages and ends in three dots.
constexpr std::size_t kQuotedLength = 40;
// The names the game gives its own objects, and whose they are.
constexpr std::pair<const char*, const char*> kGameNames[] = {
    {"Lumox", "the rabbit"}, {"Santa", "Santa"}, {"Santahat", "the hat"}};

// Number and Whole values are collected in one list of numbers; Name and Mode go to places of
// their own and take no index in that list.
enum class Type { Number, Whole, Name, Mode };

struct Field {
    // Points to text owned elsewhere: a literal in the syntax table, or for a path point a string
    // that readPath keeps alive.
    const char* name; // as in the usage text
    Type type;
    // Both bounds are themselves allowed. For Name and Mode they are 0 and are not checked.
    float lo;
    float hi;
};

constexpr Field coordinate(const char* name)
{
    return {name, Type::Number, -kMaxCoordinate, kMaxCoordinate};
}
constexpr Field size(const char* name)
{
    return {name, Type::Number, kMinSize, kMaxCoordinate};
}
constexpr Field color(const char* name)
{
    return {name, Type::Number, 0.0f, kMaxColor};
}
// The sky's and the water's colours are shown as they are: 1 is full, no light adds to them.
constexpr Field shownColor(const char* name)
{
    return {name, Type::Number, 0.0f, 1.0f};
}
constexpr Field ranged(const char* name, float lo, float hi)
{
    return {name, Type::Number, lo, hi};
}

// Piece stands for the words that put something in the level, and those may repeat unless
// takePiece says otherwise. The other kinds set one part of the plan and may appear once in a
// file.
enum class Line { Piece, Title, Sun, Lamp, Snow, HideWay, Medals, Sky, Fog, Water, Shade, Music };

struct Syntax {
    Line line;
    // Lines of another kind carry K::Tree here as a filler, so look at line before trusting this.
    LevelPiece::Kind piece; // for Line::Piece
    std::vector<Field> fields;
    bool pathFollows = false; // the fields are followed by the points X Y Z of a path
};

// A medal time from a tenth of a second to a day of play.
constexpr float kMinMedalSeconds = 0.1f;
constexpr float kMaxMedalSeconds = 86400.0f;

// Above zero, since a platform with speed 0 would never leave its first point.
constexpr float kMinPlatformSpeed = 0.1f;
constexpr float kMaxPlatformSpeed = 100.0f;
// The path of a platform may not be shorter than this (the points all in one place).
constexpr float kMinPathLength = 0.01f;

// A function, not a table of its own: the syntax table may be built during another file's static
// initialisation (the level editor's palette), before a namespace-scope table here would be.
std::vector<Field> positionFields()
{
    return {coordinate("X"), coordinate("Y"), coordinate("Z")};
}

// The name takes no index among the numbers, so takePiece finds the position at 0 to 2 and the
// size at 3 to 5.
std::vector<Field> blockFields()
{
    return {{"NAME", Type::Name, 0.0f, 0.0f}, coordinate("X"), coordinate("Y"), coordinate("Z"),
            size("WIDTH"), size("HEIGHT"), size("DEPTH")};
}

// Maps the first word of a line, case and all, to what has to follow it. Both the Reader and
// lineKinds work from this table, so a word added here is known to both at once.
const std::map<std::string, Syntax>& syntaxTable()
{
    using K = LevelPiece::Kind;
    static const std::vector<Field> kPosition = positionFields();
    // The order of the fields is a contract with take, takeSnow and takePiece, which fetch the
    // numbers by index. Moving or adding a field here means changing the indexes there.
    static const std::map<std::string, Syntax> table{
        {"rabbit", {Line::Piece, K::Rabbit, kPosition}},
        {"snowman", {Line::Piece, K::Snowman, kPosition}},
        {"house", {Line::Piece, K::House, kPosition}},
        {"sign", {Line::Piece, K::Sign, kPosition}},
        {"castle", {Line::Piece, K::Castle, kPosition}},
        {"hat", {Line::Piece, K::Hat, kPosition}},
        {"santa", {Line::Piece, K::Santa, kPosition}},
        {"block", {Line::Piece, K::Block, blockFields()}},
        {"iceblock", {Line::Piece, K::Iceblock, blockFields()}},
        {"tree", {Line::Piece, K::Tree, kPosition}},
        {"carrot", {Line::Piece, K::Carrot, kPosition}},
        {"checkpoint", {Line::Piece, K::Checkpoint, kPosition}},
        {"platform", {Line::Piece, K::Platform,
                      {{"NAME", Type::Name, 0.0f, 0.0f}, size("WIDTH"), size("HEIGHT"), size("DEPTH"),
                       ranged("SPEED", kMinPlatformSpeed, kMaxPlatformSpeed), {"MODE", Type::Mode, 0.0f, 0.0f}},
                      true}},
        {"title", {Line::Title, K::Tree, {}}},
        {"hide_way", {Line::HideWay, K::Tree, {}}},
        {"medals", {Line::Medals, K::Tree,
                    {ranged("GOLD", kMinMedalSeconds, kMaxMedalSeconds),
                     ranged("SILVER", kMinMedalSeconds, kMaxMedalSeconds),
                     ranged("BRONZE", kMinMedalSeconds, kMaxMedalSeconds)}}},
        {"sun", {Line::Sun, K::Tree,
                 {ranged("DX", -1.0f, 1.0f), ranged("DY", -1.0f, 1.0f), ranged("DZ", -1.0f, 1.0f), color("R"),
                  color("G"), color("B")}}},
        {"lamp", {Line::Lamp, K::Tree,
                  {coordinate("X"), coordinate("Y"), coordinate("Z"), color("R"), color("G"), color("B"),
                   ranged("CONSTANT", 0.0f, 100.0f), ranged("LINEAR", 0.0f, 100.0f),
                   ranged("QUADRATIC", 0.0f, 100.0f)}}},
        {"sky", {Line::Sky, K::Tree,
                 {shownColor("ZR"), shownColor("ZG"), shownColor("ZB"), shownColor("HR"), shownColor("HG"),
                  shownColor("HB")}}},
        {"fog", {Line::Fog, K::Tree, {ranged("NEAR", 0.0f, kMaxCoordinate), ranged("FAR", 0.0f, kMaxCoordinate)}}},
        {"water", {Line::Water, K::Tree, {shownColor("R"), shownColor("G"), shownColor("B")}}},
        {"shade", {Line::Shade, K::Tree, {shownColor("R"), shownColor("G"), shownColor("B")}}},
        {"music", {Line::Music, K::Tree, {{"LOOP", Type::Name, 0.0f, 0.0f}}}},
        {"snow", {Line::Snow, K::Tree,
                  {coordinate("AX"), coordinate("AY"), coordinate("AZ"), ranged("VX", -10.0f, 10.0f),
                   ranged("VY", -10.0f, 10.0f), ranged("VZ", -10.0f, 10.0f), ranged("RX", 0.0f, 10.0f),
                   ranged("RY", 0.0f, 10.0f), ranged("RZ", 0.0f, 10.0f), ranged("GX", -1.0f, 1.0f),
                   ranged("GY", -1.0f, 1.0f), ranged("GZ", -1.0f, 1.0f), color("R"), color("G"), color("B"),
                   ranged("LIFE", 1.0f, 600000.0f), ranged("LIFERANGE", 0.0f, 600000.0f),
                   ranged("SIZE", kMinSize, 100.0f), {"COUNT", Type::Whole, 0.0f, 1000.0f},
                   ranged("SPREADX", 0.0f, kMaxCoordinate), ranged("SPREADY", 0.0f, kMaxCoordinate),
                   ranged("SPREADZ", 0.0f, kMaxCoordinate)}}},
    };
    return table;
}

// The form of a line as error messages show it, for example "medals GOLD SILVER BRONZE".
std::string usage(const std::string& word, const std::vector<Field>& fields, bool pathFollows)
{
    std::string text = word;
    for (const Field& field : fields)
        text += std::string(" ") + field.name;
    if (pathFollows)
        text += " X1 Y1 Z1 X2 Y2 Z2 ...";
    return text;
}


// Visible ASCII without the space. Bytes of other UTF-8 letters fail whether char is signed or
// not: they are either negative or above 0x7e.
bool printable(char c)
{
    return c >= 0x21 && c <= 0x7e;
}

// A piece of the file fit to print between quotes: no control bytes, not too long.
std::string quoted(const std::string& text)
{
    std::string shown;
    // Works byte by byte, so a letter of two UTF-8 bytes shows as two question marks.
    for (char c : text.substr(0, kQuotedLength))
        shown += printable(c) || c == ' ' ? c : '?';
    if (text.size() > kQuotedLength)
        shown += "...";
    return "\"" + shown + "\"";
}

std::string shownNumber(float value)
{
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: the bounds read as 0.01 or 86400.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The carriage return counts as space, so files with Windows line ends read the same. The newline
// is missing because getline has already removed it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        // Trailing spaces leave start at the end of the text; without this test they would add an
        // empty word.
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The whole token as a float, or a reason it is not one.
std::optional<std::string> readNumber(const Field& field, const std::string& token, float& value)
{
    const char* first = token.data();
    const char* last = token.data() + token.size();
    // from_chars does not take a leading plus, so it is skipped: "+5" reads as 5. For "+-5" and a
    // lone "+" it stays, and the token is refused as no number.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    // Read as a double, so that a number a float cannot hold (1e39, 1e-50) is judged by its range:
    // only "inf" and "nan" are not finite.
    double wide = 0.0;
    const auto [end, status] = std::from_chars(first, last, wide);
    // The number has to reach the end of the token: "12x" stops at the x and is refused. A number
    // too large or small for a double still counts as whole, because from_chars moves end past it.
    const bool whole = end == last && (status == std::errc() || status == std::errc::result_out_of_range);
    if (!whole)
        return std::string(field.name) + " is not a number: " + quoted(token);
    const std::string outOfRange = std::string(field.name) + " = " + quoted(token) + " is out of range (" +
                                   shownNumber(field.lo) + " to " + shownNumber(field.hi) + ")";
    if (status == std::errc::result_out_of_range) {
        // Beyond even a double: too large is out of every range; too small is as good as zero.
        if (std::isinf(std::strtod(std::string(first, last).c_str(), nullptr)))
            return outOfRange;
        // So 1e-999 counts as 0 and goes on to the range check: good for an X, too small for a
        // WIDTH.
        wide = 0.0;
    }
    // from_chars reads "inf" and "nan" as numbers without an error, so they get this far.
    if (!std::isfinite(wide))
        return std::string(field.name) + " is not a finite number: " + quoted(token);
    value = static_cast<float>(wide);
    // The range is checked on the float, not the double. 0.1f is slightly more than 0.1, so
    // comparing the double would refuse a SPEED of exactly 0.1, the lowest one allowed.
    if (!std::isfinite(value) || value < field.lo || value > field.hi)
        return outOfRange;
    // Judged by value and not by spelling: 20, 20.0 and 2e1 are the same whole number.
    if (field.type == Type::Whole && value != std::floor(value))
        return std::string(field.name) + " is not a whole number: " + quoted(token);
    return std::nullopt;
}

// Reads the NAME of blocks and platforms and also the LOOP of a music line. The caller's name is
// written only when the token passes.
std::optional<std::string> readName(const Field& field, const std::string& token, std::string& name)
{
    if (token.size() > kMaxNameLength)
        return std::string(field.name) + " is longer than " + std::to_string(kMaxNameLength) + " characters";
    for (char c : token) {
        if (!printable(c))
            return std::string(field.name) + " holds a character that is not printable: " + quoted(token);
    }
    // The game finds these three by name every frame; a block that took one would be found instead.
    for (const auto& [kept, owner] : kGameNames) {
        // Only the exact spelling is kept back: a block may be called "santa".
        if (token == kept)
            return std::string(field.name) + " " + quoted(token) + " is kept for " + owner;
    }
    name = token;
    return std::nullopt;
}

// The path's points are named like the usage shows them: X1 Y1 Z1, X2 ...
std::vector<std::string> pointFieldNames(std::size_t points)
{
    // Name number i belongs to number i of the path, counting from 0: index 4 is Y2. readPath
    // relies on this to name the number that is missing or wrong.
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= points; ++i) {
        for (const char* axis : {"X", "Y", "Z"})
            names.push_back(axis + std::to_string(i));
    }
    return names;
}

std::optional<std::string> readMode(const Field& field, const std::string& token, bool& loop)
{
    if (token != "back" && token != "loop")
        return std::string(field.name) + " is neither \"back\" nor \"loop\": " + quoted(token);
    loop = token == "loop";
    return std::nullopt;
}

// Takes the line's text, without its comment, instead of the split words, so spaces inside the
// title stay as they were written.
std::optional<std::string> readTitle(const std::string& text, std::string& title)
{
    // The first word is known to be "title", so find meets that one even if the title repeats the
    // word; 5 is its length.
    std::size_t start = text.find("title") + 5;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    std::size_t end = text.size();
    while (end > start && isSpace(text[end - 1]))
        --end;
    const std::string words = text.substr(start, end - start);
    if (words.empty())
        return std::string("missing field TEXT in \"title TEXT\"");
    // A title is UTF-8, shown as it stands in any language: its length counts letters, not bytes.
    if (!isValidUtf8(words))
        return "the title is not valid UTF-8: " + quoted(words);
    // Comes after the UTF-8 check, so that what is counted is known to be well formed.
    if (codePointCount(words) > kMaxTitleLength)
        return "the title is longer than " + std::to_string(kMaxTitleLength) + " characters";
    bool control = false;
    // Collects over the whole title: a single control character is enough to refuse it.
    forEachCodePoint(words, [&](char32_t codePoint, bool) { control = control || isControl(codePoint); });
    if (control)
        return "the title holds a character that is not printable: " + quoted(words);
    title = words;
    return std::nullopt;
}

// Three numbers from index i on. That they exist follows from readLine, which has matched the
// count of words to the fields before any value is taken.
glm::vec3 vec(const std::vector<float>& v, std::size_t i)
{
    return {v[i], v[i + 1], v[i + 2]};
}

// What the reader has seen of the things a level has once.
struct Seen {
    int rabbit = 0; // line numbers; 0 for not yet
    int hat = 0;
    int santa = 0;
    int sign = 0;
    int title = 0;
    int sun = 0;
    int lamp = 0;
    int snow = 0;
    int hideWay = 0;
    int medals = 0;
    int sky = 0;
    int fog = 0;
    int water = 0;
    int shade = 0;
    int music = 0;
};

std::optional<std::string> once(int& seenOn, int line, const char* what)
{
    if (seenOn != 0)
        return std::string("a second ") + what + " (the first is on line " + std::to_string(seenOn) + ")";
    seenOn = line;
    return std::nullopt;
}

// Fills the plan it was given by reference, so that plan must outlive it. Lines are fed in order
// with numbers from 1; after a reason comes back the plan is half filled and has to be dropped.
// missing and hasHat give their final answer once the last line is in.
class Reader {
public:
    explicit Reader(LevelPlan& plan) : plan_(plan) {}

    // Blank lines and lines with only a comment succeed without touching the plan. Otherwise the
    // line is checked in full, fields and path, before take stores anything, with the title as the
    // one exception.
    std::optional<std::string> readLine(const std::string& raw, int line)
    {
        std::string text = raw;
        // A # starts a comment even in the middle of a word, so neither a name nor a title can
        // hold one.
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        const std::vector<std::string> words = splitWords(text);
        if (words.empty())
            return std::nullopt;
        const auto syntax = syntaxTable().find(words[0]);
        if (syntax == syntaxTable().end())
            return "unknown object " + quoted(words[0]);
        const Syntax& s = syntax->second;
        // Branches off before the fields are counted: a title may have any number of words, and
        // the check for too many would refuse it.
        if (s.line == Line::Title) {
            if (auto reason = once(seen_.title, line, "title"))
                return reason;
            return readTitle(text, plan_.title);
        }

        const std::vector<Field>& fields = s.fields;
        const std::string form = "\"" + usage(words[0], fields, s.pathFollows) + "\"";
        const std::size_t given = words.size() - 1;
        // The count of given words is also the index of the first missing field: "rabbit 1 2"
        // gives 2, which names Z.
        if (given < fields.size())
            return std::string("missing field ") + fields[given].name + " in " + form;
        // Quotes the first word too many: the 4 in "rabbit 1 2 3 4". Lines with a path skip this,
        // as readPath judges what follows.
        if (!s.pathFollows && given > fields.size())
            return "unexpected " + quoted(words[fields.size() + 1]) + " after " + form;

        // Holds the Number and Whole values in field order, leaving out names and modes, so its
        // indexes can differ from those of fields.
        std::vector<float> numbers;
        std::string name;
        bool loop = false;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field& field = fields[i];
            std::optional<std::string> reason;
            float value = 0.0f;
            if (field.type == Type::Name)
                reason = readName(field, words[i + 1], name);
            else if (field.type == Type::Mode)
                reason = readMode(field, words[i + 1], loop);
            else if (!(reason = readNumber(field, words[i + 1], value)))
                numbers.push_back(value);
            if (reason)
                return reason;
        }
        std::vector<glm::vec3> path;
        if (s.pathFollows) {
            // The word at index 0 is the keyword, so the path starts one past the number of
            // fields: at words[7] for a platform with its six.
            if (auto reason = readPath(words, fields.size() + 1, form, path))
                return reason;
        }
        // Lines without a path pass an empty one along, with loop still false.
        return take(s, numbers, name, line, PathLine{std::move(path), loop});
    }

    // The points X Y Z that follow a platform's fields, from words[first] on.
    static std::optional<std::string> readPath(const std::vector<std::string>& words, std::size_t first,
                                               const std::string& form, std::vector<glm::vec3>& path)
    {
        // Cannot wrap below zero: readLine has already made sure that all the fields before the
        // path are there.
        const std::size_t given = words.size() - first;
        // Rounds up, so that a point begun but not finished counts: 7 numbers make 3 points.
        const std::size_t points = (given + 2) / 3;
        if (points > kMaxPathPoints)
            return "more than " + std::to_string(kMaxPathPoints) + " points in the path of " + form;
        // At least the names of the shortest allowed path, so that names[given] exists whenever
        // the next check fails. With 7 numbers there are names for 3 points or more, and names[7]
        // is Y3, the first one missing.
        const std::vector<std::string> names = pointFieldNames(std::max(points, kMinPathPoints));
        if (given < 3 * kMinPathPoints || given % 3 != 0)
            return "missing field " + names[given] + " in " + form;
        for (std::size_t i = 0; i < given; i += 3) {
            glm::vec3 point{0.0f};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // The field borrows its name from names, which has to stay unchanged while the
                // field is in use.
                const Field field = coordinate(names[i + axis].c_str());
                if (auto reason = readNumber(field, words[first + i + axis], point[static_cast<int>(axis)]))
                    return reason;
            }
            path.push_back(point);
        }
        // Adds up the legs instead of measuring from first to last point, so a path out by 5 and
        // back to its start has length 10 and is accepted.
        float length = 0.0f;
        for (std::size_t i = 1; i < path.size(); ++i)
            length += glm::length(path[i] - path[i - 1]);
        if (!(length >= kMinPathLength))
            return "the path of " + form + " does not move: its points are all in one place";
        return std::nullopt;
    }

    // The things every level needs, checked once the whole file is read.
    std::optional<std::string> missing() const
    {
        // The first gap in this order is the one reported. A sign, a title, medals, sky, fog,
        // water, shade and music may be left out.
        const std::pair<int, const char*> needed[] = {{seen_.rabbit, "no rabbit"}, {seen_.santa, "no Santa"},
                                                      {seen_.hat, "no hat"},       {seen_.sun, "no sun"},
                                                      {seen_.lamp, "no lamp"},     {seen_.snow, "no snow"}};
        for (const auto& [line, what] : needed) {
            if (line == 0)
                return std::string(what);
        }
        return std::nullopt;
    }

    // A draft may lack a hat, and the plan's hatStart then says nothing about one, so parseLevel
    // asks here before it checks the hat's place.
    bool hasHat() const { return seen_.hat != 0; }

private:
    struct PathLine {
        std::vector<glm::vec3> points;
        bool loop = false;
    };

    // Stores one checked line in the plan. The numbers in v follow the order of the syntax table.
    // Some checks come after the plan is written, which does no harm, because a reason makes
    // parseLevel give up the whole plan.
    std::optional<std::string> take(const Syntax& s, const std::vector<float>& v, const std::string& name, int line,
                                    PathLine path)
    {
        switch (s.line) {
        case Line::Piece:
            return takePiece(s.piece, v, name, line, std::move(path));
        case Line::Sun:
            if (auto reason = once(seen_.sun, line, "sun"))
                return reason;
            plan_.sunDirection = vec(v, 0);
            plan_.sunColor = vec(v, 3);
            // Each part may be 0 by its range, but with all three at 0 there is no direction.
            if (plan_.sunDirection == glm::vec3(0.0f))
                return std::string("the sun's direction DX DY DZ is zero");
            return std::nullopt;
        case Line::Lamp:
            if (auto reason = once(seen_.lamp, line, "lamp"))
                return reason;
            plan_.lampPosition = vec(v, 0);
            plan_.lampColor = vec(v, 3);
            plan_.lampAttenuation = vec(v, 6);
            // Each range starts at 0, so only this check refuses three zeros together.
            if (plan_.lampAttenuation == glm::vec3(0.0f))
                return std::string("the lamp's CONSTANT LINEAR QUADRATIC are all zero");
            return std::nullopt;
        case Line::Snow:
            if (auto reason = once(seen_.snow, line, "snow"))
                return reason;
            takeSnow(v);
            return std::nullopt;
        case Line::HideWay:
            if (auto reason = once(seen_.hideWay, line, "hide_way"))
                return reason;
            // The line has no fields: being there is the whole setting.
            plan_.showWay = false;
            return std::nullopt;
        case Line::Medals:
            if (auto reason = once(seen_.medals, line, "medals line"))
                return reason;
            return takeMedals(v, line);
        case Line::Sky:
            if (auto reason = once(seen_.sky, line, "sky"))
                return reason;
            plan_.look.zenith = vec(v, 0);
            plan_.look.horizon = vec(v, 3);
            return std::nullopt;
        case Line::Fog:
            if (auto reason = once(seen_.fog, line, "fog"))
                return reason;
            // Equal distances are refused as well, so the fog has some depth between NEAR and FAR.
            if (!(v[0] < v[1]))
                return "the fog's NEAR = " + shownNumber(v[0]) + " is not less than its FAR = " + shownNumber(v[1]);
            plan_.look.fogNear = v[0];
            plan_.look.fogFar = v[1];
            return std::nullopt;
        case Line::Water:
            if (auto reason = once(seen_.water, line, "water"))
                return reason;
            plan_.look.water = vec(v, 0);
            return std::nullopt;
        case Line::Shade:
            if (auto reason = once(seen_.shade, line, "shade"))
                return reason;
            plan_.look.shade = vec(v, 0);
            return std::nullopt;
        case Line::Music:
            if (auto reason = once(seen_.music, line, "music"))
                return reason;
            return takeMusic(name);
        // readLine deals with titles before it calls take; the case is here so that the switch
        // names each kind of line.
        case Line::Title:
            break;
        }
        return std::nullopt;
    }

    std::optional<std::string> takeMusic(const std::string& name)
    {
        // The name must match a known one exactly; the error lists the known ones so that the
        // level's author can pick.
        if (std::find(kMusicNames.begin(), kMusicNames.end(), name) == kMusicNames.end()) {
            std::string known;
            for (std::string_view music : kMusicNames)
                known += (known.empty() ? "" : ", ") + std::string(music);
            return "no music is named " + quoted(name) + " (there are " + known + ")";
        }
        plan_.music = name;
        return std::nullopt;
    }

    // A better medal asks a faster run: gold before silver before bronze.
    std::optional<std::string> takeMedals(const std::vector<float>& v, int line)
    {
        // Equal times are refused too: with GOLD 30 and SILVER 30 no run could earn silver without
        // earning gold.
        if (!(v[0] < v[1]))
            return "GOLD " + shownNumber(v[0]) + " is not faster than SILVER " + shownNumber(v[1]);
        if (!(v[1] < v[2]))
            return "SILVER " + shownNumber(v[1]) + " is not faster than BRONZE " + shownNumber(v[2]);
        plan_.medals = {v[0], v[1], v[2], line};
        return std::nullopt;
    }

    // Uses 22 numbers, v[0] to v[21], in the order of the snow entry in syntaxTable: five triples,
    // four single values, then the spread.
    void takeSnow(const std::vector<float>& v)
    {
        SnowEmitter& snow = plan_.snow;
        snow.above = vec(v, 0);
        snow.velocityMin = vec(v, 3);
        snow.velocityRange = vec(v, 6);
        snow.gravity = vec(v, 9);
        snow.color = vec(v, 12);
        snow.lifeTimeMin = v[15];
        snow.lifeTimeRange = v[16];
        snow.size = v[17];
        // readNumber has made sure that this is a whole number from 0 to 1000, so the cast loses
        // nothing.
        snow.spawnCount = static_cast<int>(v[18]);
        snow.spread = vec(v, 19);
    }

    std::optional<std::string> takePiece(LevelPiece::Kind kind, const std::vector<float>& v, const std::string& name,
                                         int line, PathLine path)
    {
        using K = LevelPiece::Kind;
        // Checked before adding, so a plan holds at most kMaxLevelPieces, and a huge file stops at
        // the first piece beyond.
        if (plan_.pieces.size() >= kMaxLevelPieces)
            return "more than " + std::to_string(kMaxLevelPieces) + " objects";
        LevelPiece piece;
        piece.kind = kind;
        piece.line = line;
        // Empty for the kinds whose lines have no NAME.
        piece.name = name;
        if (kind == K::Platform) {
            // A platform's line starts with its size and has no position of its own, so the
            // indexes differ from the other pieces: size at 0 to 2, speed at 3.
            piece.size = vec(v, 0);
            piece.speed = v[3];
            piece.loop = path.loop;
            piece.path = std::move(path.points);
            // The first point of the path stands in for a position. front() exists, since readPath
            // refuses a path without length, and that takes two points. It is read from piece.path
            // because the points have just been moved there.
            piece.position = piece.path.front();
        } else {
            piece.position = vec(v, 0);
        }
        if (kind == K::Block || kind == K::Iceblock)
            piece.size = vec(v, 3);
        // Rabbit, hat, Santa and sign may stand once in a level. The places of the rabbit and the
        // hat are also kept in the plan itself, so they can be read without a search through the
        // pieces.
        std::optional<std::string> reason;
        if (kind == K::Rabbit) {
            reason = once(seen_.rabbit, line, "rabbit");
            plan_.rabbitStart = piece.position;
        } else if (kind == K::Hat) {
            reason = once(seen_.hat, line, "hat");
            plan_.hatStart = piece.position;
        } else if (kind == K::Santa) {
            reason = once(seen_.santa, line, "Santa");
        } else if (kind == K::Sign) {
            reason = once(seen_.sign, line, "sign");
        }
        if (reason)
            return reason;
        plan_.pieces.push_back(std::move(piece));
        return std::nullopt;
    }

    LevelPlan& plan_;
    Seen seen_;
};

struct Solid {
    glm::vec3 centre;
    glm::vec3 half; // half extents
};

// The solid boxes a piece stands in the world as (none for what has no body).
std::vector<Solid> solidsOf(const LevelPiece& piece)
{
    using K = LevelPiece::Kind;
    switch (piece.kind) {
    case K::House:
        return {{piece.position, kHouseHalfExtents}};
    case K::Tree:
        return {{piece.position, kTreeHalfExtents}};
    case K::Castle:
        // Two boxes around the same centre, the platform and the tower, each tested by itself.
        return {{piece.position, kCastlePlatformHalfExtents}, {piece.position, kCastleTowerHalfExtents}};
    case K::Block:
    case K::Iceblock:
        // The file gives full edges and the boxes work with halves: a WIDTH of 4 reaches 2 to each
        // side of the centre.
        return {{piece.position, 0.5f * piece.size}};
    // Platforms end up here as well: they move, so lowestSolidPoint takes them from the points of
    // their path instead.
    default:
        return {};
    }
}

} // namespace

// Starts from 0, so the answer is 0 for a level that lies wholly above it. A block at Y -3 with a
// HEIGHT of 2 brings it down to -4. For a platform each point of the path counts, since it may be
// lowest at any of them; other pieces have no path and skip that loop.
float lowestSolidPoint(const LevelPlan& plan)
{
    float lowest = 0.0f;
    for (const LevelPiece& piece : plan.pieces) {
        for (const Solid& solid : solidsOf(piece))
            lowest = std::min(lowest, solid.centre.y - solid.half.y);
        for (const glm::vec3& point : piece.path)
            lowest = std::min(lowest, point.y - 0.5f * piece.size.y);
    }
    return lowest;
}

namespace {

// Whether the hat's touch box lies wholly within the solid, where no rabbit can touch it.
bool holds(const Solid& solid, const glm::vec3& hat)
{
    // All three axes must hold the hat's box strictly inside; one that reaches a face on any axis
    // counts as reachable. With a solid from -4 to 4 and, say, a hat half extent of 1, a hat at
    // 2.9 is held and one at 3 is not.
    for (int axis = 0; axis < 3; ++axis) {
        if (hat[axis] - kSantahatHalfExtents[axis] <= solid.centre[axis] - solid.half[axis] ||
            hat[axis] + kSantahatHalfExtents[axis] >= solid.centre[axis] + solid.half[axis])
            return false;
    }
    return true;
}

// Called only for pieces that solidsOf gives a box, so what is left for the default is the
// iceblock. A new solid kind needs a case here too, or messages will call it an iceblock.
std::string described(const LevelPiece& piece)
{
    using K = LevelPiece::Kind;
    switch (piece.kind) {
    case K::House:
        return "the house";
    case K::Tree:
        return "the tree";
    case K::Castle:
        return "the castle";
    case K::Block:
        return "the block " + quoted(piece.name);
    default:
        return "the iceblock " + quoted(piece.name);
    }
}

// A level whose hat lies inside a solid box cannot be won: the reason, at the hat's line.
std::optional<std::pair<int, std::string>> hatOutOfReach(const LevelPlan& plan)
{
    // Meant for plans with a hat, as parseLevel makes sure; without one the line would stay 0.
    int hatLine = 0;
    for (const LevelPiece& piece : plan.pieces) {
        if (piece.kind == LevelPiece::Kind::Hat)
            hatLine = piece.line;
    }
    // The first solid in file order that holds the hat is the one named in the message.
    for (const LevelPiece& piece : plan.pieces) {
        for (const Solid& solid : solidsOf(piece)) {
            if (holds(solid, plan.hatStart))
                return std::make_pair(hatLine, "the hat is inside " + described(piece) + " on line " +
                                                   std::to_string(piece.line) + ", out of the rabbit's reach");
        }
    }
    return std::nullopt;
}

std::string errorLine(const std::string& path, int line, const std::string& what)
{
    return "ERROR: " + path + ":" + std::to_string(line) + ": " + what;
}

} // namespace

namespace {

// A draft differs in one point: things may still be missing. Bad lines and a hat inside a solid
// are refused in a draft as well.
bool parseLevel(std::istream& in, const std::string& path, LevelPlan& plan, std::string& error, bool draft)
{
    // Filled apart from the caller's plan, which is replaced only at the end when nothing has
    // failed.
    LevelPlan read;
    read.path = path;
    read.name = LevelFile::nameOf(path);
    Reader reader(read);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        // Blank and comment lines count too, so that the number matches what a text editor shows.
        ++line;
        if (auto reason = reader.readLine(text, line)) {
            error = errorLine(path, line, *reason);
            return false;
        }
    }
    // Tells a failing stream from the ordinary end of the file, which also ends the loop but does
    // not set bad.
    if (in.bad()) {
        error = line > 0 ? errorLine(path, line, "cannot be read any further") : "ERROR: " + path + ": cannot be read";
        return false;
    }
    // What is missing is reported where the file ends.
    const std::optional<std::string> missing = reader.missing();
    if (missing && !draft) {
        error = errorLine(path, line > 0 ? line : 1, *missing);
        return false;
    }
    if (auto reason = reader.hasHat() ? hatOutOfReach(read) : std::nullopt) {
        error = errorLine(path, reason->first, reason->second);
        return false;
    }
    // A level without a title line shows its name: "village" for village.txt.
    if (read.title.empty())
        read.title = read.name;
    plan = std::move(read);
    return true;
}

// Keeps the file-local Type out of the header. Number leaves the switch and is answered by the
// last line, so the function returns a value on every path.
LevelField::Type publicType(Type type)
{
    switch (type) {
    case Type::Whole:
        return LevelField::Type::Whole;
    case Type::Name:
        return LevelField::Type::Name;
    case Type::Mode:
        return LevelField::Type::Mode;
    case Type::Number:
        break;
    }
    return LevelField::Type::Number;
}

} // namespace

bool LevelFile::parse(std::istream& in, const std::string& path, LevelPlan& plan, std::string& error)
{
    return parseLevel(in, path, plan, error, false);
}

bool LevelFile::parseDraft(std::istream& in, const std::string& path, LevelPlan& plan, std::string& error)
{
    return parseLevel(in, path, plan, error, true);
}

// Describes the syntax table for callers outside this file, such as the level editor. The map is
// sorted, so the kinds come in alphabetical order of their words.
std::vector<LevelLineKind> LevelFile::lineKinds()
{
    using K = LevelPiece::Kind;
    std::vector<LevelLineKind> kinds;
    for (const auto& [word, syntax] : syntaxTable()) {
        LevelLineKind kind{word, {}, syntax.pathFollows, syntax.line != Line::Piece};
        // Has to name the same kinds that takePiece passes to once; if the two drift apart,
        // callers are told wrongly which pieces may repeat.
        const bool single = syntax.piece == K::Rabbit || syntax.piece == K::Hat || syntax.piece == K::Santa ||
                            syntax.piece == K::Sign;
        // Already true for lines that are not pieces; this adds the pieces allowed once.
        kind.once = kind.once || (syntax.line == Line::Piece && single);
        for (const Field& field : syntax.fields)
            kind.fields.push_back({field.name, publicType(field.type), field.lo, field.hi});
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

namespace {

// Without a line number, for trouble that comes before any line has been read.
std::string fileError(const std::string& path, const std::string& what)
{
    return "ERROR: " + path + ": " + what;
}

std::string unreadable(const std::string& path, const std::string& reason)
{
    return fileError(path, "cannot be read (" + reason + ")");
}

std::string notALevelFile(const std::string& path, const std::string& kind)
{
    return fileError(path, "is " + kind + ", not a level file");
}

std::string tooLarge(const std::string& path, const std::string& size)
{
    return fileError(path, "is " + size + " bytes, more than the " + std::to_string(kMaxLevelBytes) +
                               " a level file may have");
}

// The whole file in text, or false with the error line. A FIFO nobody writes, a device that never
// ends or a huge file must not hold the start: the open does not block, and only a regular file
// of at most kMaxLevelBytes is read.
bool readWhole(const std::string& path, const std::string& file, std::string& text, std::string& error)
{
    // file is what gets opened, while path goes only into the messages, so the player sees the
    // name as it was given.
    const FileRead read = readRegularFile(file, kMaxLevelBytes, text);
    switch (read.result) {
    case FileRead::Result::Read:
        return true;
    case FileRead::Result::NotRegular:
        error = notALevelFile(path, read.kind);
        break;
    case FileRead::Result::TooLarge:
        // A file that grew while it was read is known only to be over the limit.
        error = tooLarge(path, (text.empty() ? "" : "over ") + std::to_string(read.size));
        break;
    case FileRead::Result::Missing:
    // A missing file and a failed read give the same message; the reason in brackets tells them
    // apart.
    case FileRead::Result::Failed:
        error = unreadable(path, read.reason);
        break;
    }
    return false;
}

} // namespace

bool LevelFile::read(const std::string& path, LevelPlan& plan, std::string& error)
{
    // Level names map into the data folder (an installed game's too); the message keeps the name.
    std::string text;
    if (!readWhole(path, dataPath(path), text, error))
        return false;
    std::istringstream in(text);
    return parse(in, path, plan, error);
}

// Anything with a slash or the ending .txt is taken as a path and returned unchanged; the rest is
// a level name, so "village" becomes village.txt in the level folder. "village.txt" is therefore a
// path and does not get the folder put in front.
std::string LevelFile::pathFor(const std::string& nameOrPath)
{
    const bool isPath = nameOrPath.find('/') != std::string::npos ||
                        (nameOrPath.size() >= 4 && nameOrPath.compare(nameOrPath.size() - 4, 4, ".txt") == 0);
    return isPath ? nameOrPath : kLevelDirectory + nameOrPath + ".txt";
}

// Drops the folders and the ending: "assets/levels/village.txt" gives "village". A name without
// .txt stays as it is.
std::string LevelFile::nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The length is tested first, because for a shorter name size() - 4 would wrap around to a
    // huge position and compare would throw.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
        name.erase(name.size() - 4);
    return name;
}
