#pragma once
// Wall-clock timing of the phases of one loop pass, for the benchmark (kesto-bench). Off unless
// a tool switches it on; switched off, each mark costs one test of a flag.
//
// A mark ends a phase: the time since the previous mark (or since the pass began) is added to the
// named phase, so a phase may be marked several times in one pass and its pieces add up.
// The GL driver queues draw calls and does the work at the swap or at a sync. With syncGl set,
// the mark that ends a drawing phase first waits for the GL work queued so far (glFinish), so that
// each phase carries its own rendering time; the game itself never sets it. A drawing phase that
// a CPU-only step interrupts (a rule between two pieces of the HUD) is marked as resuming there and
// waits only at its last mark: each wait costs the driver a pass of its own.

enum class FramePhase {
    Input,     // the input handling and the event poll
    SetUp,     // clear, cameras, culling frustum, uploads, sign model
    Objects,   // the object pass: every object acts and draws itself (snowball throws included)
    Shadows,   // the drop shadows: the queries under the casters and the discs
    Particles, // the snow: update and draw
    Hud,       // hearts, the debug frustum view, texts
    Rules,     // hat pick-up, lose, restart and win rules, the player's facing
    Swap,      // the buffer swap
    Physics,   // the fixed physics steps with the camera re-aim
    TimeTrial, // the best run's ghost and the run clock's texts
};
inline constexpr int kFramePhaseCount = 10;

enum class PhaseEnd {
    Final,   // the phase is done for this pass
    Resumes, // a CPU-only step comes between, then more of the same phase
};

struct FrameTimes {
    double phaseMs[kFramePhaseCount] = {};
    double totalMs = 0.0;          // the whole pass
    double startSeconds = 0.0;     // steadySeconds() when the pass began
    double presentedSeconds = 0.0; // steadySeconds() when the buffer swap returned; 0 before it
};

struct FrameProfile {
    bool enabled = false;
    bool syncGl = false;
    // Called at the end of every timed pass.
    void (*frameDone)(const FrameTimes& times) = nullptr;
};

extern FrameProfile frameProfile;

// Seconds on the steady clock.
double steadySeconds();
const char* framePhaseName(FramePhase phase);

void beginFrameTimingNow();
void markFramePhaseNow(FramePhase phase, PhaseEnd end);
void endFrameTimingNow();

inline void beginFrameTiming()
{
    if (frameProfile.enabled)
        beginFrameTimingNow();
}

inline void markFramePhase(FramePhase phase, PhaseEnd end = PhaseEnd::Final)
{
    if (frameProfile.enabled)
        markFramePhaseNow(phase, end);
}

inline void endFrameTiming()
{
    if (frameProfile.enabled)
        endFrameTimingNow();
}
