#pragma once
// The player camera's follow: once per fixed step it is aimed above the rabbit (the debug camera
// at its point), and once per frame, after the mouse turned it, it comes in front of any wall
// between it and the rabbit.

#include "game/CameraCollision.h"

class CameraFollow {
public:
    // The active camera at the debug point, or above the player.
    void aim();
    // The player camera comes in front of any wall between it and the rabbit; the debug camera
    // flies free. orbitDistance is the distance the player asked for.
    void keepOutOfWalls(float orbitDistance, float deltaMs);

private:
    CameraCollision collision_;
};

extern CameraFollow cameraFollow;
