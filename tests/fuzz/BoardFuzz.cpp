// libFuzzer target: arbitrary bytes as a request sent to the times board, and as the run file in
// it (and on its own). Whatever the board's readers accept must hold only what the board relies on
// after them: a level name that is no path, a hash, a time within the replays' limit, a name and a
// token by their rules; a run file of a known level, within the length the board replays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/BoardLimits.h"
#include "board/RunFile.h"
#include "board/Submission.h"
#include "render/Sha256.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRun(const std::string& text)
{
    const RunFileCheck check = checkRunFile(text);
    require(check.ok == check.reason.empty());
    if (!check.ok)
        return;
    require(check.level.empty() || isLevelName(check.level));
    require(check.level.find('/') == std::string::npos && check.level.find('.') == std::string::npos);
    require(check.passes > 0 && check.passes <= kMaxRunPasses);
    require(check.gameSeconds >= 0 && check.gameSeconds <= kMaxRunGameSeconds);
    require(text.size() <= kMaxRunBytes && text.back() == '\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkRun(bytes);
    Submission sent;
    std::string reason;
    if (!readSubmission(bytes, sent, reason)) {
        require(!reason.empty());
        return 0;
    }
    require(isLevelName(sent.level) && isSha256Hex(sent.levelHash));
    require(sent.steps > 0 && sent.steps <= static_cast<long>(kMaxRunGameSeconds * 60));
    require(isPlayerName(sent.player) && isToken(sent.token));
    require(sameHash(tokenHash(sent.token), tokenHash(sent.token)));
    checkRun(sent.run);
    return 0;
}
