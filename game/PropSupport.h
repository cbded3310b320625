#pragma once
// What the prop classes share: a static collision box added to the world, and placement.

#include <glm/vec3.hpp>

class RigidActor;
class RigidStatic;

// A static box of the given half extents at the identity pose, already added to physicsScene.
RigidStatic* addStaticBox(glm::vec3 halfExtents);
// Puts the actor (if any) at position with the identity rotation, waking what it touches.
void placeActor(RigidActor* actor, glm::vec3 position);
