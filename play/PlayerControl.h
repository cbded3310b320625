#pragma once
// The player's steering, once per frame before the frame pass: the held walk keys and the left
// stick set the rabbit's velocity (braking when none is held), the jump key lifts it, the right
// stick orbits the camera; and after the frame's rules, the rabbit's facing, the camera's swing
// behind it (follow style) and the directions the keys walk in for the next frame.

#include <glm/vec3.hpp>

#include "play/ControlStyle.h"

class Lumox;
class RigidDynamic;
struct KeyBindings;

// What the player chose in the settings that the steering reads.
struct SteeringSettings {
    const KeyBindings* keys = nullptr;
    float padSensitivity = 1.0f; // factor on the right stick's orbit speed
    bool padInvertY = false;
    // False while a panel over the running game (after a run) takes the walk keys for its entries.
    bool mayWalk = true;
};

class PlayerControl {
public:
    ControlStyle style = ControlStyle::Classic;
    FollowSpeed followSpeed = FollowSpeed::Normal;

    // Braking, the held keys and the sticks: everything that moves the player or the cameras.
    void steer(float deltaMs, bool grounded, RigidDynamic& body, const SteeringSettings& settings);
    // The right stick alone: the camera turns while nothing steers the rabbit (a watched run).
    void orbit(float deltaMs, const SteeringSettings& settings);
    // A press of the jump key; lifts the rabbit only from the ground.
    void jump(bool grounded, RigidDynamic& body);
    // The camera key: in the follow style the camera goes behind the rabbit at the next facing.
    void requestCameraBehind() { cameraBehindRequested_ = true; }
    // The rabbit's facing, the camera's follow and the walking directions of the next frame.
    void face(Lumox& player, float deltaMs);
    // A level's start or a restart: the rabbit faces away from the camera, the follow is ready.
    void restart();

    // The model's turn about the vertical, radians (the classic style's is the camera yaw - pi).
    float facing() const { return facing_; }

private:
    void steerFollow(float deltaMs, bool grounded, RigidDynamic& body, const glm::vec3& wish);
    void faceFollow(Lumox& player, float deltaMs);

    glm::vec3 wish_{0.0f}; // this frame's wanted walk, world x-z, length 0 to 1
    float facing_ = 0.0f;
    bool facingKnown_ = false; // facing_ not yet taken from the camera
    float lastYaw_ = 0.0f;     // the camera after the last facing: a change since is the player's
    float lastPitch_ = 0.0f;
    float sinceSteeredMs_ = 0.0f;
    bool cameraBehindRequested_ = false;
};

extern PlayerControl playerControl;
