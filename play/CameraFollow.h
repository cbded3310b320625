#pragma once
// The player camera's follow: once per fixed step it is aimed above the rabbit (the debug camera
// at its point; in the follow style a little ahead of the rabbit, its height eased), and once per
// frame, after the mouse turned it, it comes in front of any wall between it and the rabbit.
// After a win the view draws back and up from the rabbit and Santa, so that the end shows the
// level's place and sky instead of a close-up.

#include <glm/vec3.hpp>

#include "game/CameraCollision.h"

class CameraFollow {
public:
    // The active camera at the debug point, or above the player; stepMs is the game time since
    // the last aim (0 puts the follow's eased aim where it wants to be at once).
    void aim(float stepMs);
    // The player camera comes in front of any wall between it and the rabbit; the debug camera
    // flies free. orbitDistance is the distance the player asked for. In the follow style it
    // glides in instead of jumping.
    void keepOutOfWalls(float orbitDistance, float deltaMs);
    // A level's start or a restart: the next aim is taken at once.
    void restart() { eased_ = false; }
    // Once a frame, before the camera moves: the player camera's distance from the rabbit, the
    // orbit's while playing; after a win (won) more, over a few seconds of frames not held, and
    // the camera's pitch raised with it. The player's own pitch comes back when the win is over.
    float viewDistance(float orbitDistance, bool won, bool held, float deltaMs);

private:
    CameraCollision collision_;
    glm::vec3 aim_{0.0f};       // follow style: the eased point the camera looks at
    glm::vec3 lookAhead_{0.0f}; // its eased part ahead of the rabbit
    bool eased_ = false;        // aim_ holds a point to ease from
    float winViewMs_ = 0.0f;      // since the win, while it is shown
    float winView_ = 0.0f;        // how far the view has drawn back: 0 to 1, eased
    float pitchBeforeWin_ = 0.0f; // the player's own pitch, which the win view leaves from
};

extern CameraFollow cameraFollow;
