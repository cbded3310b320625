#pragma once
// The time trial's clock. It counts the fixed physics steps the world runs, not frame time, so a
// run and its replay take the same time at any frame rate (and a paused world, which takes no
// steps, stops it for free).
//
// Armed at the level's start and at every restart; the first walking or jumping input starts it;
// the win stops it with a time; losing or a restart ends the run without one.

#include <string>

class RunClock {
public:
    enum class Phase {
        Armed,    // waiting for the first movement
        Running,  // counting steps
        Finished, // stopped by the win; steps is the run's time
        Ended,    // lost: no time
    };

    Phase phase() const { return phase_; }
    bool running() const { return phase_ == Phase::Running; }
    long steps() const { return steps_; }
    double seconds() const;

    // Back to zero, waiting for the first movement (level start, restart).
    void arm();
    // This frame's input walked or jumped: an armed clock starts.
    bool noticeMovement(bool moved);
    // One fixed step of the world; counted while running.
    void countStep();
    // The win: a running clock stops with its time. False when no run was timed.
    bool finish();
    // Lost: the run ends without a time.
    void end();

private:
    Phase phase_ = Phase::Armed;
    long steps_ = 0;
};

inline constexpr int kStepsPerSecond = 60;

// "M:SS.CC" for a count of fixed steps (hundredths truncated, so a shown time is never better
// than the run).
std::string clockText(long steps);
