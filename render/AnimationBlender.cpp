#include "render/AnimationBlender.h"

#include <algorithm>
#include <cmath>

#include "render/Animation.h"

namespace {

// Clip times stay this far short of the last key.
constexpr float kHoldBeforeEndTicks = 1e-2f;

glm::quat blendRotation(const glm::quat& a, glm::quat b, float weight)
{
    // q and -q are the same rotation; take the shorter way round.
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    const glm::quat mixed = a * (1.0f - weight) + b * weight;
    const float length = glm::length(mixed);
    return length > 0.0f ? mixed / length : a;
}

} // namespace

Pose samplePose(const Animation& clip, float time)
{
    Pose pose;
    for (const auto& [name, channel] : clip.channels) {
        if (channel.positionKeys.empty() || channel.rotationKeys.empty())
            continue;
        pose[name] = BonePose{samplePosition(channel.positionKeys, time), sampleRotation(channel.rotationKeys, time)};
    }
    return pose;
}

Pose blendPoses(const Pose& from, const Pose& to, float weight)
{
    const float w = std::clamp(weight, 0.0f, 1.0f);
    Pose result = from;
    for (const auto& [name, target] : to) {
        const auto source = from.find(name);
        if (source == from.end()) {
            result[name] = target;
            continue;
        }
        BonePose& bone = result[name];
        bone.position = source->second.position * (1.0f - w) + target.position * w;
        bone.rotation = blendRotation(source->second.rotation, target.rotation, w);
    }
    return result;
}

int AnimationBlender::addClip(const Animation& clip, bool loops)
{
    clips_.push_back(Clip{clip, loops});
    return static_cast<int>(clips_.size()) - 1;
}

void AnimationBlender::play(int clip, float fadeMs)
{
    if (clip < 0 || clip >= clipCount() || clip == playing_)
        return;
    // The pose on screen now, mid-fade or not, is where the new clip fades in from.
    fadeFrom_ = current_;
    fadeMs_ = playing_ < 0 ? 0.0f : std::max(fadeMs, 0.0f);
    fadeElapsedMs_ = 0.0f;
    playing_ = clip;
    clockMs_ = 0.0f;
    rebuild();
}

void AnimationBlender::advance(float elapsedMs)
{
    if (playing_ < 0)
        return;
    const float step = std::isfinite(elapsedMs) ? std::max(elapsedMs, 0.0f) : 0.0f;
    clockMs_ += step;
    fadeElapsedMs_ = std::min(fadeElapsedMs_ + step, fadeMs_);
    rebuild();
}

float AnimationBlender::playingWeight() const
{
    if (fadeMs_ <= 0.0f)
        return 1.0f;
    // Eased at both ends, so the fade neither starts nor stops with a kink.
    const float t = std::clamp(fadeElapsedMs_ / fadeMs_, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float AnimationBlender::clipTime(const Clip& clip, float clockMs) const
{
    // The last key sits at the duration; sampled there (a loop's end in float, or a clip held at
    // its end) the keys give the origin, so the time stays just short of it.
    const float end = std::max(static_cast<float>(clip.animation.duration) - kHoldBeforeEndTicks, 0.0f);
    const float time = clip.loops ? animationTime(clip.animation, clockMs)
                                  : static_cast<float>(static_cast<double>(clockMs) / 1000.0 *
                                                       clip.animation.ticksPerSecond);
    return std::isfinite(time) ? std::clamp(time, 0.0f, end) : 0.0f;
}

void AnimationBlender::rebuild()
{
    const Clip& clip = clips_[static_cast<std::size_t>(playing_)];
    const Pose sampled = samplePose(clip.animation, clipTime(clip, clockMs_));
    const float weight = playingWeight();
    current_ = weight >= 1.0f ? sampled : blendPoses(fadeFrom_, sampled, weight);

    // One key per bone: the skeleton walk then reads this pose at any time.
    for (const auto& [name, bone] : current_) {
        Channel& channel = pose_.channels[name];
        channel.nodeName = name;
        channel.positionKeys.assign(1, PositionKey{0.0f, bone.position});
        channel.rotationKeys.assign(1, RotationKey{0.0f, bone.rotation});
    }
}
