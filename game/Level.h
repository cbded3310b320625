#pragma once
// The level being played: read from a level file (game/LevelFile.h), built at start-up and
// rebuilt when the player moves on, restarts a won level or the designer reloads the file.

#include <memory>
#include <string>

#include "game/LevelFile.h"

class Geometry;
class DirectionalLight;
class PointLight;
class ParticleSystem;
class DropShadow;
class Sky;

extern std::shared_ptr<Geometry> signModel; // the level's sign, if any; drawn by the frame pass, not an object
extern std::shared_ptr<DirectionalLight> sun;
extern std::shared_ptr<PointLight> lamp;
extern std::shared_ptr<ParticleSystem> particleSystem; // the snow
extern std::shared_ptr<DropShadow> dropShadow;         // the discs under the characters
extern std::shared_ptr<Sky> sky;                       // the dome and the water behind everything

class Level {
public:
    // "village" for assets/levels/village.txt: the key of anything kept per level.
    const std::string& name() const { return plan_.name; }
    // Shown at the level's start.
    const std::string& title() const { return plan_.title; }
    // The file it was read from, as given.
    const std::string& path() const { return plan_.path; }
    const LevelPlan& plan() const { return plan_; }
    // Its sky, fog and water as the level's cameras see them (the fog whole before their far plane).
    const LevelLook& look() const { return look_; }

    // The lowest point of anything solid in it (lowestSolidPoint).
    float lowestPoint() const { return lowest_; }

    void setPlan(LevelPlan plan)
    {
        plan_ = std::move(plan);
        lowest_ = lowestSolidPoint(plan_);
    }
    // Fits the look to the cameras that will show the level: at its build, when they are known.
    void seeWith(float farPlane) { look_ = withinSight(plan_.look, farPlane); }

private:
    LevelPlan plan_;
    LevelLook look_;
    float lowest_ = 0.0f;
};

// The level being played (before start-up: the one chosen to start with).
const Level& currentLevel();

// Reads the level to start with ("village", or a path); on a bad file prints its one error line
// and returns false. Before setUpLevel.
bool chooseStartLevel(const std::string& nameOrPath);

// The lens of the level's cameras and culling frustum, from the settings and the window (which
// the level does not read): handed over by the start-up before setUpLevel, and used by every
// level set up after it. Until then, the settings' defaults on a square window.
struct CameraLens {
    float fov = 60.0f; // vertical, degrees
    float aspect = 1.0f;
    float nearPlane = 0.1f;
    float farPlane = 100.0f;
};
void useCameraLens(const CameraLens& lens);

// Shared programs, HUD, cameras and culling frustum, then the chosen level: every scene object,
// lights, snow and the drop shadow.
// Needs the GL context and the physics world.
void setUpLevel();

// Replaces the running level with the one in the file (a name or a path): its objects, physics
// bodies, lights and snow are built anew. A bad file prints its error line and the running
// level stays. Returns whether the level was replaced.
bool switchLevel(const std::string& nameOrPath);

// The same for a plan already read (the level editor's level as it stands).
void showLevel(LevelPlan plan);

// Drops everything setUpLevel made that owns GL objects (objects, cameras, lights, frustum,
// snow, shadow, sign, HUD, shared programs), while the context is still current.
void releaseLevel();
