#pragma once
// The player camera's follow: once per fixed step it is aimed above the rabbit (the debug camera
// at its point), and once per frame, after the mouse turned it, it comes in front of any wall
// between it and the rabbit. After a win the view draws back and up from the rabbit and Santa, so
// that the end shows the level's place and sky instead of a close-up.

#include "game/CameraCollision.h"

class CameraFollow {
public:
    // The active camera at the debug point, or above the player.
    void aim();
    // The player camera comes in front of any wall between it and the rabbit; the debug camera
    // flies free. orbitDistance is the distance the player asked for.
    void keepOutOfWalls(float orbitDistance, float deltaMs);
    // Once a frame, before the camera moves: the player camera's distance from the rabbit, the
    // orbit's while playing; after a win (won) more, over a few seconds of frames not held, and
    // the camera's pitch raised with it. The player's own pitch comes back when the win is over.
    float viewDistance(float orbitDistance, bool won, bool held, float deltaMs);

private:
    CameraCollision collision_;
    float winViewMs_ = 0.0f;      // since the win, while it is shown
    float winView_ = 0.0f;        // how far the view has drawn back: 0 to 1, eased
    float pitchBeforeWin_ = 0.0f; // the player's own pitch, which the win view leaves from
};

extern CameraFollow cameraFollow;
