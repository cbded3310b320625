#pragma once
// A block that moves along a path (game/PlatformPath.h): a drifting floe, a lift. Drawn like an
// iceblock, with the outline. Its body is moved once a fixed step, before the world steps, and a
// rabbit standing on it is moved by as much: the platform carries it.

#include "game/Iceblock.h"
#include "game/PlatformPath.h"

class Lumox;

class MovingPlatform : public Iceblock {
public:
    MovingPlatform(glm::vec3 size, PlatformPath path);

    // To where the path is after steps fixed steps; a rabbit that stood on it comes along.
    void moveTo(long steps, Lumox* rabbit);

    // Whether a body of the given half extents at centre stands on the top face.
    bool carries(const glm::vec3& centre, const glm::vec3& halfExtents);

private:
    glm::vec3 size_;
    PlatformPath path_;
};
