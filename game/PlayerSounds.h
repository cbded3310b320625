#pragma once
// When the rabbit's own sounds play: a footstep each time a foot comes down in the walk cycle
// while it walks on the ground, and a landing as loud as the fall was fast. Decides only; the
// rabbit plays what it is told.

// What one frame shows of the rabbit's movement.
struct PlayerMotion {
    bool walking = false;        // the walk cycle ran this frame
    bool onGround = false;       // the ground probe finds ground under the feet
    float walkClockMs = 0.0f;    // the walk animation's clock after this frame's draw
    float walkLoopMs = 0.0f;     // one loop of the walk cycle; 0 when the model has none
    float verticalSpeed = 0.0f;  // the body's, units per second, positive up
};

struct PlayerSoundCues {
    bool step = false;
    float landingGain = 0.0f; // 0: no landing this frame
};

// The walk cycle is two hops; a foot comes down at the start of each.
inline constexpr int kStepsPerWalkLoop = 2;
// A touch-down slower than this is silent (stepping off a low ledge, a teleport).
inline constexpr float kMinLandingSpeed = 3.0f;
// Below this downward speed the body has stopped: the fall ended in a landing.
inline constexpr float kStoppedSpeed = 1.0f;
// A fall this fast or faster lands at full loudness; a jump lands at about 12.
inline constexpr float kLoudestLandingSpeed = 20.0f;
inline constexpr float kQuietestLandingGain = 0.2f;

class PlayerSounds {
public:
    // Once per frame, after the rabbit has moved and been drawn.
    PlayerSoundCues update(const PlayerMotion& motion);

private:
    float lastWalkClockMs = 0.0f;
    float lastVerticalSpeed = 0.0f;
};
