/*
 * A small state machine around a step counter: only arming resets the count, and each other
 * transition does nothing outside the phases it applies to.
 */
#include "records/RunClock.h"

#include <cstdio>

double RunClock::seconds() const
{
    return static_cast<double>(steps_) / kStepsPerSecond;
}

void RunClock::arm()
{
    phase_ = Phase::Armed;
    steps_ = 0;
}

bool RunClock::noticeMovement(bool moved)
{
    if (!moved || phase_ != Phase::Armed)
        return false;
    phase_ = Phase::Running;
    return true;
}

void RunClock::countStep()
{
    if (phase_ == Phase::Running)
        ++steps_;
}

bool RunClock::finish()
{
    if (phase_ != Phase::Running)
        return false;
    phase_ = Phase::Finished;
    return true;
}

void RunClock::end()
{
    // A finished run keeps its phase, so a loss after the win cannot take its time away.
    if (phase_ == Phase::Running || phase_ == Phase::Armed)
        phase_ = Phase::Ended;
}

std::string clockText(long steps)
{
    if (steps < 0)
        steps = 0;
    // Whole hundredths by integer arithmetic: 100 / 60 of a hundredth per step.
    const long hundredths = steps * 100 / kStepsPerSecond;
    // For example, 5212 steps give 8686 hundredths: 1 minute with 2686 left, shown as 1:26.86.
    const long minutes = hundredths / 6000;
    const long rest = hundredths % 6000;
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", minutes, rest / 100, rest % 100);
    return text;
}
