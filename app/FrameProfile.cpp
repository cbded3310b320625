/*
 * Splits a loop pass into phase times kept in one shared record. The beginning clears it, each
 * mark charges the time since the previous mark to its phase, and the end hands the record to
 * frameDone. Marks and the end are ignored while no pass is open, so timing enabled midway takes
 * effect at the next beginning.
 */
#include "app/FrameProfile.h"

#include <chrono>

#include <GL/glew.h>

FrameProfile frameProfile;

namespace {

FrameTimes current;
double lastMarkSeconds = 0.0;
bool passOpen = false;

bool drawsWithGl(FramePhase phase)
{
    switch (phase) {
    case FramePhase::SetUp:
    case FramePhase::Objects:
    case FramePhase::Shadows:
    case FramePhase::Particles:
    case FramePhase::Hud:
    case FramePhase::Swap:
        return true;
    default:
        return false;
    }
}

} // namespace

double steadySeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

const char* framePhaseName(FramePhase phase)
{
    switch (phase) {
    case FramePhase::Input: return "input";
    case FramePhase::SetUp: return "setup";
    case FramePhase::Objects: return "objects";
    case FramePhase::Shadows: return "shadows";
    case FramePhase::Particles: return "particles";
    case FramePhase::Hud: return "hud";
    case FramePhase::Rules: return "rules";
    case FramePhase::Swap: return "swap";
    case FramePhase::Physics: return "physics";
    case FramePhase::TimeTrial: return "trial";
    }
    return "?";
}

void beginFrameTimingNow()
{
    current = FrameTimes{};
    current.startSeconds = steadySeconds();
    lastMarkSeconds = current.startSeconds;
    passOpen = true;
}

void markFramePhaseNow(FramePhase phase, PhaseEnd end)
{
    if (!passOpen)
        return;
    // Waiting must come before the clock is read, or the GL time would land in a later phase.
    if (frameProfile.syncGl && end == PhaseEnd::Final && drawsWithGl(phase))
        glFinish();
    const double now = steadySeconds();
    // With the pass begun at 10.000 s, marks at 10.002 s and 10.005 s charge 2 ms and 3 ms.
    current.phaseMs[static_cast<int>(phase)] += (now - lastMarkSeconds) * 1000.0;
    lastMarkSeconds = now;
    if (phase == FramePhase::Swap)
        current.presentedSeconds = now;
}

void endFrameTimingNow()
{
    if (!passOpen)
        return;
    passOpen = false;
    // Time after the last mark counts here but in no phase, so the phases may sum to less.
    current.totalMs = (steadySeconds() - current.startSeconds) * 1000.0;
    if (frameProfile.frameDone)
        frameProfile.frameDone(current);
}
