// libFuzzer target: arbitrary bytes as a level file. The reader either refuses them with its one
// "ERROR: FILE:LINE: ..." line or hands back a plan that keeps its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>

#include "game/LevelFile.h"
#include "locale/Utf8.h"

namespace {

// Aborts rather than returns an error, since libFuzzer records an abort as a crash and keeps the
// input that caused it.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkPlan(const LevelPlan& plan)
{
    int rabbits = 0;
    int hats = 0;
    int santas = 0;
    check(plan.pieces.size() <= kMaxLevelPieces);
    for (const LevelPiece& piece : plan.pieces) {
        // Each comparison adds 1 or 0, so the totals can be tested once the loop has seen every
        // piece.
        rabbits += piece.kind == LevelPiece::Kind::Rabbit;
        hats += piece.kind == LevelPiece::Kind::Hat;
        santas += piece.kind == LevelPiece::Kind::Santa;
        // One infinite or NaN component makes the length so too; finite ones fail as well if their
        // squares overflow a float, as 1e20 does.
        check(std::isfinite(glm::length(piece.position)));
        if (piece.kind == LevelPiece::Kind::Block || piece.kind == LevelPiece::Kind::Iceblock ||
            piece.kind == LevelPiece::Kind::Platform)
            check(piece.size.x > 0.0f && piece.size.y > 0.0f && piece.size.z > 0.0f);
        if (piece.kind == LevelPiece::Kind::Platform) {
            check(piece.path.size() >= kMinPathPoints && piece.path.size() <= kMaxPathPoints);
            check(piece.path.front() == piece.position);
            check(piece.speed > 0.0f && std::isfinite(piece.speed));
            // Sums the legs, so a path may return to its start: 0, 3, 0 along one axis gives 6.
            // Only points that all coincide give 0.
            float length = 0.0f;
            for (std::size_t i = 1; i < piece.path.size(); ++i)
                length += glm::length(piece.path[i] - piece.path[i - 1]);
            check(std::isfinite(length) && length > 0.0f);
        } else {
            check(piece.path.empty());
        }
    }
    check(rabbits == 1 && hats == 1 && santas == 1);
    check(plan.snow.spawnCount >= 0 && plan.snow.lifeTimeMin > 0.0f);
    check(!plan.title.empty());
    // The limit counts code points, so a valid title may take more than 40 bytes.
    check(isValidUtf8(plan.title) && codePointCount(plan.title) <= 40);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    LevelPlan plan;
    std::string error;
    if (LevelFile::parse(in, "fuzz.txt", plan, error)) {
        checkPlan(plan);
    } else {
        // Searching back from position 0 can match only at the start, which makes this a prefix
        // test.
        check(error.rfind("ERROR: fuzz.txt:", 0) == 0);
        check(error.find('\n') == std::string::npos);
    }
    return 0;
}
