/*
 * Turns a request's body into a Submission, or into a reason for refusing it, and holds the rules
 * for names and tokens that the store relies on too. readSubmission parses the JSON, turns away
 * unknown fields, then checks the known ones one after another and stops at the first that fails.
 * Names are read code point by code point through nextCodePoint and isNameLetter. nameKey and
 * sameHash serve the store, which finds players by the one and compares token hashes with the
 * other.
 */
#include "board/Submission.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "board/BoardLimits.h"
#include "board/RunFile.h"
#include "render/Sha256.h"

namespace {

// The longest time a submission may claim: the longest run the board replays, in steps.
constexpr long kMaxClaimedSteps = static_cast<long>(kMaxRunGameSeconds * 60.0);

// The next UTF-8 code point of text from at, or -1 for a malformed sequence.
long nextCodePoint(const std::string& text, std::size_t& at)
{
    // at must be inside text. The unsigned cast matters where char is signed: 0xC3 would otherwise
    // be negative and pass as ASCII below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) {
        ++at;
        return first;
    }
    // Two-byte sequences cover every letter a name may hold (up to U+07FF).
    if ((first & 0xE0) == 0xC0 && at + 1 < text.size() && (byte(at + 1) & 0xC0) == 0x80) {
        // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, an e with an acute accent. C1 81 would give
        // 0x41, a plain A spelled in two bytes; the test for 0x80 refuses such a second spelling.
        const long point = ((first & 0x1F) << 6) | (byte(at + 1) & 0x3F);
        at += 2;
        return point >= 0x80 ? point : -1;
    }
    return -1;
}

// Latin letters with accents: Latin-1's letters (not × and ÷) and Latin Extended-A.
bool isNameLetter(long point)
{
    if ((point >= 'a' && point <= 'z') || (point >= 'A' && point <= 'Z') || (point >= '0' && point <= '9'))
        return true;
    if (point == '-' || point == '_' || point == '.')
        return true;
    // A letter written as a base letter plus a combining accent is refused, since the accent
    // (U+0301, say) lies above this range.
    return (point >= 0xC0 && point <= 0x17F) && point != 0xD7 && point != 0xF7;
}

// The pointer looks into object and is good only as long as object lives; null when the field is
// missing.
const nlohmann::json* field(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

bool stringField(const nlohmann::json& object, const char* name, std::string& value)
{
    const nlohmann::json* found = field(object, name);
    // The type is tested first because get would throw on a number or null. On false, value is
    // left as it was.
    if (!found || !found->is_string())
        return false;
    value = found->get<std::string>();
    return true;
}

} // namespace

bool isPlayerName(const std::string& name)
{
    std::size_t letters = 0;
    std::size_t at = 0;
    bool lastWasSpace = true; // no space first
    while (at < name.size()) {
        const long point = nextCodePoint(name, at);
        if (point < 0)
            return false;
        if (point == ' ') {
            if (lastWasSpace)
                return false;
            lastWasSpace = true;
        } else if (isNameLetter(point)) {
            lastWasSpace = false;
        } else {
            return false;
        }
        // Counts code points, not bytes, so an accented letter counts once.
        if (++letters > kMaxNameLetters)
            return false;
    }
    // lastWasSpace is still set after a trailing space, so such a name fails here.
    return letters >= kMinNameLetters && !lastWasSpace;
}

// Only A to Z are lowered; the bytes of accented letters stay as they are, so names differing in
// an accented capital remain two names. The store saves these keys, so another rule here would no
// longer find the players already in it.
std::string nameKey(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

bool isToken(const std::string& token)
{
    return token.size() >= kMinTokenLength && token.size() <= kMaxTokenLength &&
           std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}

std::string tokenHash(const std::string& token)
{
    return sha256Hex(token);
}

bool sameHash(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // Differing bits pile up in differ with no early exit: 'a' ^ 'b' leaves 3, and later equal
    // bytes cannot clear it.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

// The fields are filled in as they pass, so after false the submission may be half filled and is
// not to be used.
bool readSubmission(const std::string& body, Submission& submission, std::string& reason)
{
    if (body.size() > kMaxBodyBytes) {
        reason = "the run file is larger than the board takes";
        return false;
    }
    // With exceptions off, malformed JSON comes back as a discarded value instead of a throw.
    const nlohmann::json object = nlohmann::json::parse(body, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        reason = "the request is not a JSON object";
        return false;
    }
    static const char* const kFields[] = {"level", "levelHash", "steps", "player", "token", "run"};
    for (auto item = object.begin(); item != object.end(); ++item) {
        const std::string& key = item.key();
        if (std::find_if(std::begin(kFields), std::end(kFields), [&](const char* name) { return key == name; }) ==
            std::end(kFields)) {
            reason = "the request has a field the board does not know";
            return false;
        }
    }
    if (!stringField(object, "level", submission.level) || !isLevelName(submission.level)) {
        reason = "the request names no level";
        return false;
    }
    if (!stringField(object, "levelHash", submission.levelHash) || !isSha256Hex(submission.levelHash)) {
        reason = "the request has no level hash";
        return false;
    }
    const nlohmann::json* steps = field(object, "steps");
    // 12.0 is not an integer here and is refused. A number too big for int64_t, such as
    // 18446744073709551615, turns negative in get and fails the first comparison.
    if (!steps || !steps->is_number_integer() || steps->get<std::int64_t>() <= 0 ||
        steps->get<std::int64_t>() > kMaxClaimedSteps) {
        reason = "the request claims no time";
        return false;
    }
    submission.steps = static_cast<long>(steps->get<std::int64_t>());
    if (!stringField(object, "player", submission.player) || !isPlayerName(submission.player)) {
        reason = "a player's name is 2 to 20 letters, digits, single spaces, '-', '_' or '.'";
        return false;
    }
    if (!stringField(object, "token", submission.token) || !isToken(submission.token)) {
        reason = "the request has no player token";
        return false;
    }
    // Only the type is checked; what the run holds is for checkRunFile to judge.
    if (!stringField(object, "run", submission.run)) {
        reason = "the request holds no run file";
        return false;
    }
    return true;
}
