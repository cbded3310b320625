#pragma once
// The village: built once at start-up, released before the window system goes.

#include <memory>

class Geometry;
class DirectionalLight;
class PointLight;
class ParticleSystem;
class DropShadow;

extern std::shared_ptr<Geometry> signModel; // the castle sign; drawn by the frame pass, not an object
extern std::shared_ptr<DirectionalLight> sun;
extern std::shared_ptr<PointLight> lamp;
extern std::shared_ptr<ParticleSystem> particleSystem; // the snow
extern std::shared_ptr<DropShadow> dropShadow;         // the discs under the characters

// Shared programs, HUD, cameras and culling frustum, every scene object, lights, snow and the
// drop shadow.
// Needs the GL context and the physics world.
void setUpLevel();

// Drops everything setUpLevel made that owns GL objects (objects, cameras, lights, frustum,
// snow, shadow, sign, HUD, shared programs), while the context is still current.
void releaseLevel();
