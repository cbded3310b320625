#pragma once
// The rabbit the player steers: one upright dynamic box that cannot tip over, shown as one of
// two models (without or with Santa's hat) glued to the box every frame.

#include <array>
#include <memory>

#include "game/GameObject.h"
#include "game/LumoxAnimation.h"
#include "game/PlayerSounds.h"
#include "render/AnimationBlender.h"

class Geometry;
class RigidDynamic;

inline constexpr glm::vec3 kLumoxHalfExtents{1.0f, 3.0f, 1.0f};
inline constexpr glm::vec3 kLumoxStartPosition{0.0f, 18.0f, 0.0f}; // body centre
inline constexpr float kLumoxLives = 3.0f;
// The models stand at the bottom face of the box.
inline constexpr double kLumoxModelDrop = 3.0;
// The reported position lies this far below the hatless model (5 below the body's centre).
inline constexpr glm::vec3 kLumoxReportOffset{0.0f, 2.0f, 0.0f};

class Lumox : public GameObject {
public:
    std::shared_ptr<Geometry> model;        // without the hat
    std::shared_ptr<Geometry> modelWithHat;
    RigidDynamic* body = nullptr;           // owned by the physics scene
    float lives = kLumoxLives;
    bool hasHat = false;
    bool animate = false; // the walk cycle runs; set each frame from the input
    // The game is lost: the rules set it, a restart clears it. A lost rabbit takes no more hits.
    bool lost = false;
    float facing = 0.0f;  // the model's turn about the vertical, radians; set each frame by the steering
    // Walk, idle, jump, fall and land, crossfaded; both models show its pose.
    AnimationBlender animator;
    LumoxAnimation animationState;

    // The body starts at start (its centre) and goes back there on a restart.
    explicit Lumox(glm::vec3 start = kLumoxStartPosition);

    void update(float dt, bool draw) override;
    void draw(float dt) override;
    // Moves the hatless model only; the next sync puts it back on the body.
    void setPosition(glm::vec3 position) override;
    glm::vec3 getPosition() override;
    RigidActor* getActor() override;
    // The model currently shown.
    virtual std::shared_ptr<Geometry> getModel();

    glm::vec3 startPosition = kLumoxStartPosition;

    // Back to the start: body at the start position (velocity kept), no hat, full lives.
    void restart();
    // A snowball hits: one heart fewer, never below none. False when the rabbit had already lost
    // (by a fall or the last heart): a hit after the Gameover changes nothing.
    bool takeHit(float damage);
    // Back at a checkpoint: body centre at place, standing still, full lives; the hat as it is.
    void returnTo(glm::vec3 place);

private:
    void loadClips();
    void animateClips(float dt);
    void syncToBody();
    void drawShownModel(float dt);

    std::array<int, 5> clipNumbers_{}; // by LumoxClip
    // Footsteps in step with the walk cycle, and landings.
    void makeSounds();

    PlayerSounds sounds;
};
