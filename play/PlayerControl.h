#pragma once
// The player's steering, once per frame before the frame pass: the held walk keys and the left
// stick set the rabbit's velocity (braking when none is held), the jump key lifts it, the right
// stick orbits the camera; and after the frame's rules, the rabbit's facing and the directions
// the keys walk in for the next frame.

class Lumox;
class RigidDynamic;
struct KeyBindings;

// What the player chose in the settings that the steering reads.
struct SteeringSettings {
    const KeyBindings* keys = nullptr;
    float padSensitivity = 1.0f; // factor on the right stick's orbit speed
    bool padInvertY = false;
};

class PlayerControl {
public:
    // Braking, the held keys and the sticks: everything that moves the player or the cameras.
    void steer(float deltaMs, bool grounded, RigidDynamic& body, const SteeringSettings& settings);
    // A press of the jump key; lifts the rabbit only from the ground.
    void jump(bool grounded, RigidDynamic& body);
    // The rabbit's facing and the walking directions of the next frame, from the camera.
    void face(Lumox& player);
};

extern PlayerControl playerControl;
