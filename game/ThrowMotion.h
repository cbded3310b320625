#pragma once
// A snowman's throw, shown as a lean: back while it winds up for a throw that is coming, a fling
// forward right after the ball leaves, then upright again. The lean eases towards each of these
// so that it never jumps.

// Radians; positive leans forward, towards the player.
inline constexpr float kWindUpLean = -0.22f;
inline constexpr float kFlingLean = 0.32f;
// The wind-up starts this long before a throw is due; the fling lasts this long after one.
inline constexpr float kWindUpMs = 300.0f;
inline constexpr float kFlingMs = 200.0f;
// Time constant of the easing.
inline constexpr float kLeanEaseMs = 60.0f;

class ThrowMotion {
public:
    // throwTimerMs: time since the last throw (or since the start); untilThrowMs: time until the
    // next throw is due; thrown: at least one ball has left; aiming: the player is within range.
    // Returns the lean for this frame.
    float update(float dtMs, float throwTimerMs, float untilThrowMs, bool thrown, bool aiming);
    float lean() const { return lean_; }

private:
    float lean_ = 0.0f;
};
