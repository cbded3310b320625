/*
 * Writes a ghost track as text lines and reads it back: a header, one line for each pose, an end
 * mark. Readers take the last track in the text, so whatever stands before it is passed over. Two
 * of them look at the header alone; parse holds the header against the caller's level, fingerprint
 * and pose count before it reads a pose, and on failure leaves the track empty with the reason in
 * why.
 */
#include "records/GhostTrack.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The leading newline ties the match to the start of a line, so a track needs a line before it;
// start + 1 then skips that newline.
constexpr const char* kTrackStart = "\n# ghost 1 level ";
constexpr const char* kTrackEnd = "# ghost end";
// Farther than any level reaches: a number beyond it was not written by the game.
constexpr float kFarthest = 1.0e5f;

// strtof also accepts "inf" and "nan", which must not become a position.
bool sane(float value)
{
    return std::isfinite(value) && std::fabs(value) < kFarthest;
}

} // namespace

// Steps are clamped to the track: with 601 poses, step 700 gives pose 600 and step -5 gives pose
// 0. An empty track gives a default pose, static so that the reference stays valid.
const GhostPose& GhostTrack::at(long steps) const
{
    static const GhostPose none;
    if (poses_.empty())
        return none;
    if (steps < 0)
        steps = 0;
    const auto index = static_cast<std::size_t>(steps);
    return index < poses_.size() ? poses_[index] : poses_.back();
}

std::string GhostTrack::text(const std::string& level, std::uint32_t fingerprint) const
{
    std::string out;
    out.reserve(poses_.size() * 40 + 128);
    char line[128];
    std::snprintf(line, sizeof line, "# ghost 1 level %s fingerprint %08" PRIx32 " poses %zu\n", level.c_str(),
                  fingerprint, poses_.size());
    out += line;
    for (const GhostPose& pose : poses_) {
        std::snprintf(line, sizeof line, "# g %.3f %.3f %.3f %.3f\n", static_cast<double>(pose.feet.x),
                      static_cast<double>(pose.feet.y), static_cast<double>(pose.feet.z),
                      static_cast<double>(pose.yaw));
        out += line;
    }
    out += kTrackEnd;
    out += "\n";
    return out;
}

long GhostTrack::posesNamed(const std::string& fileText)
{
    const std::size_t start = fileText.rfind(kTrackStart);
    if (start == std::string::npos)
        return -1;
    const std::size_t headerEnd = fileText.find('\n', start + 1);
    // A header cut off before its newline becomes an empty string, which the scan below refuses.
    const std::string header = fileText.substr(start + 1, headerEnd == std::string::npos ? 0 : headerEnd - start - 1);
    char name[80] = {};
    unsigned long madeOn = 0;
    unsigned long count = 0;
    if (std::sscanf(header.c_str(), "# ghost 1 level %79s fingerprint %lx poses %lu", name, &madeOn, &count) != 3 ||
        count == 0 || count > 1000000000ul)
        return -1;
    return static_cast<long>(count);
}

std::string GhostTrack::levelNamed(const std::string& fileText)
{
    if (posesNamed(fileText) < 1)
        return "";
    // posesNamed has already found a header, so start is a real position here.
    const std::size_t start = fileText.rfind(kTrackStart);
    const std::size_t headerEnd = fileText.find('\n', start + 1);
    const std::string header = fileText.substr(start + 1, headerEnd == std::string::npos ? 0 : headerEnd - start - 1);
    char name[80] = {};
    return std::sscanf(header.c_str(), "# ghost 1 level %79s", name) == 1 ? name : "";
}

bool GhostTrack::parse(const std::string& fileText, const std::string& level, std::uint32_t fingerprint,
                       std::size_t expectedPoses, std::string& why)
{
    poses_.clear();
    const std::size_t start = fileText.rfind(kTrackStart);
    if (start == std::string::npos) {
        why = "it holds no ghost";
        return false;
    }
    // The header line alone goes through sscanf (which measures the whole rest of the text).
    const std::size_t headerEnd = fileText.find('\n', start + 1);
    const std::string header = fileText.substr(start + 1, headerEnd == std::string::npos ? 0 : headerEnd - start - 1);
    char name[80] = {};
    unsigned long madeOn = 0;
    unsigned long count = 0;
    int used = 0;
    // %n stores how far the scan came and is not counted in the 3; anything left after the pose
    // count makes the header damaged.
    if (std::sscanf(header.c_str(), "# ghost 1 level %79s fingerprint %lx poses %lu%n", name, &madeOn, &count, &used) !=
            3 ||
        static_cast<std::size_t>(used) != header.size()) {
        why = "its ghost is damaged";
        return false;
    }
    if (level != name || madeOn != fingerprint) {
        why = "it was made on another version of the level";
        return false;
    }
    // Checked before the reserve, so a count in the file cannot ask for more memory than the
    // caller expects.
    if (count != expectedPoses) {
        why = "its ghost does not match its time";
        return false;
    }
    const char* p = fileText.c_str() + headerEnd + 1;
    poses_.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
        if (std::strncmp(p, "# g ", 4) != 0)
            break;
        p += 4;
        float values[4];
        bool good = true;
        for (float& value : values) {
            char* end = nullptr;
            value = std::strtof(p, &end);
            good = good && end != p && sane(value);
            p = end;
        }
        // A pose line holds exactly four numbers. With one missing, strtof skips the newline,
        // meets the next line's # and converts nothing, so the line fails.
        if (!good || *p != '\n')
            break;
        ++p;
        poses_.push_back(GhostPose{glm::vec3(values[0], values[1], values[2]), values[3]});
    }
    // The end mark must follow the last counted pose directly, so surplus pose lines fail as well
    // as missing ones.
    if (poses_.size() != count || std::strncmp(p, kTrackEnd, std::strlen(kTrackEnd)) != 0) {
        poses_.clear();
        why = "its ghost is damaged";
        return false;
    }
    return true;
}
