#pragma once
// Crossfades a skinned model between several clips. Each frame the playing clip is sampled into a
// pose (one translation and rotation per bone); during a switch that pose is blended with the pose
// shown when the switch began, so no bone jumps. The result is handed to the skeleton walk as an
// animation of one key per bone (Geometry::setPoseSource), so the fill and the outline both follow
// it.

#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "render/Skeleton.h"

struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// By channel (bone) name.
using Pose = std::map<std::string, BonePose>;

inline constexpr float kCrossfadeMs = 150.0f;

// The clip's channels at time (ticks), sampled as the skeleton walk samples them. Channels without
// keys of both kinds are left out.
Pose samplePose(const Animation& clip, float time);
// Bone by bone, weight 0 gives from, 1 gives to (positions linear, rotations along the shorter arc,
// renormalised). A bone in only one of the two keeps its own values.
Pose blendPoses(const Pose& from, const Pose& to, float weight);

class AnimationBlender {
public:
    // Adds a clip; returns its number for play(). A looping clip wraps over its duration, one that
    // does not loop holds its last pose.
    int addClip(const Animation& clip, bool loops);
    int clipCount() const { return static_cast<int>(clips_.size()); }

    // Starts the clip from its beginning, fading over fadeMs from the pose shown now. Asking for the
    // clip already playing changes nothing; an unknown number is ignored.
    void play(int clip, float fadeMs = kCrossfadeMs);
    // Moves the playing clip and the fade on by elapsedMs and rebuilds the pose.
    void advance(float elapsedMs);

    int playing() const { return playing_; }
    // Milliseconds the playing clip has run since play() started it.
    float clockMs() const { return clockMs_; }
    // The weights of the playing clip and of the pose faded from; they add up to one.
    float playingWeight() const;
    float fadingWeight() const { return 1.0f - playingWeight(); }

    // The blended pose as an animation of one key per bone; its address stays the same for the
    // blender's life, so geometries may keep pointing at it.
    const Animation& pose() const { return pose_; }
    const Pose& bonePose() const { return current_; }

private:
    struct Clip {
        Animation animation;
        bool loops = true;
    };

    float clipTime(const Clip& clip, float clockMs) const;
    void rebuild();

    std::vector<Clip> clips_;
    int playing_ = -1;
    float clockMs_ = 0.0f;
    float fadeMs_ = 0.0f;
    float fadeElapsedMs_ = 0.0f;
    Pose fadeFrom_;
    Pose current_;
    Animation pose_;
};
