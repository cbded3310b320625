#pragma once
// Which clip the rabbit shows: walking or standing on the ground, rising or sinking in the air,
// and a short squash after touching down. The choice is made from the body's motion each frame;
// the AnimationBlender crossfades between the picks.

enum class LumoxClip { Walk, Idle, Jump, Fall, Land };

struct LumoxMotion {
    bool grounded = false;     // the ground probe under the feet
    bool walking = false;      // the input walked the rabbit this frame
    float verticalSpeed = 0.0f; // of the body, units per second, up positive
};

// The ground probe still reaches the surface for the first tenth of a second of a jump; a body
// rising faster than this has left the ground all the same.
inline constexpr float kTakeOffSpeed = 2.0f;
// How long the landing squash shows, and how long the rabbit must have been in the air for it.
inline constexpr float kLandMs = 250.0f;
inline constexpr float kAirborneForLandMs = 120.0f;

class LumoxAnimation {
public:
    // The clip for this frame's motion; dtMs is the frame time.
    LumoxClip update(const LumoxMotion& motion, float dtMs);
    LumoxClip clip() const { return clip_; }

private:
    LumoxClip clip_ = LumoxClip::Idle;
    float airborneMs_ = 0.0f;
    float landLeftMs_ = 0.0f;
};
