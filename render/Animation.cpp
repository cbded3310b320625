#include "render/Animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "render/Geometry.h"
#include "render/Shader.h"

namespace {

// Quaternions closer than this (dot product) are blended linearly: acos and the division by
// sin(theta) lose all precision there.
constexpr float kSlerpThreshold = 1.0f - 1.0f / 8388608.0f; // 1 - 2^-23

struct KeyPair {
    size_t first = 0; // keys[first] and keys[first + 1] surround the time
    float factor = 0.0f;
    bool found = false;
};

// Linear search from the first key for the first pair whose second key lies strictly after time.
template <typename Key>
KeyPair findKeyPair(const std::vector<Key>& keys, float time)
{
    KeyPair pair;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i + 1].time > time) {
            const float span = std::fabs(keys[i + 1].time - keys[i].time);
            pair.first = i;
            // Two keys at the same time (only possible before both) would divide by zero.
            pair.factor = span > 0.0f ? std::fabs(time - keys[i].time) / span : 0.0f;
            pair.found = true;
            break;
        }
    }
    return pair;
}

} // namespace

float animationTime(const Animation& animation, float clockMs)
{
    if (!(animation.duration > 0.0))
        return 0.0f;
    const float seconds = clockMs / 1000.0f;
    const float ticks = static_cast<float>(static_cast<double>(seconds) * animation.ticksPerSecond);
    const float time = static_cast<float>(std::fmod(static_cast<double>(ticks), animation.duration));
    return std::isfinite(time) ? time : 0.0f;
}

glm::vec3 samplePosition(const std::vector<PositionKey>& keys, float time)
{
    if (keys.empty())
        return glm::vec3(0.0f);
    if (keys.size() == 1)
        return keys[0].value;
    const KeyPair pair = findKeyPair(keys, time);
    if (!pair.found)
        return glm::vec3(0.0f);
    const glm::vec3& a = keys[pair.first].value;
    const glm::vec3& b = keys[pair.first + 1].value;
    return (b - a) * pair.factor + a;
}

glm::quat sampleRotation(const std::vector<RotationKey>& keys, float time)
{
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (keys.empty())
        return identity;
    if (keys.size() == 1)
        return keys[0].value;
    const KeyPair pair = findKeyPair(keys, time);
    if (!pair.found)
        return identity;

    const float f = pair.factor;
    const glm::quat a = keys[pair.first].value;
    glm::quat b = keys[pair.first + 1].value;
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; take the shorter way round.
    if (c < 0.0f) {
        b = -b;
        c = -c;
    }
    if (c > kSlerpThreshold)
        return glm::quat(a.w + (b.w - a.w) * f, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f,
                         a.z + (b.z - a.z) * f);
    const float theta = std::acos(c);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - f) * theta);
    const float wb = std::sin(f * theta);
    return glm::quat((wa * a.w + wb * b.w) / sinTheta, (wa * a.x + wb * b.x) / sinTheta,
                     (wa * a.y + wb * b.y) / sinTheta, (wa * a.z + wb * b.z) / sinTheta);
}

void evaluateBone(const Animation& animation, const BoneNode* bone, const glm::mat4& parent, float time,
                  std::vector<glm::mat4>& boneTransforms)
{
    if (!bone)
        return;
    const auto found = animation.channels.find(bone->name);
    if (found == animation.channels.end())
        return;
    const Channel& channel = found->second;
    // Without keys of both kinds there is no pose to give; the bone stays as it is, like one
    // without a channel.
    if (channel.positionKeys.empty() || channel.rotationKeys.empty())
        return;

    const glm::vec3 position = samplePosition(channel.positionKeys, time);
    const glm::quat rotation = sampleRotation(channel.rotationKeys, time);
    // mat4_cast uses the unit-quaternion formula as it stands, without renormalising.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    const glm::mat4 global = parent * local;
    if (bone->index < boneTransforms.size())
        boneTransforms[bone->index] = global * bone->offset;

    for (auto child = bone->children.rbegin(); child != bone->children.rend(); ++child)
        evaluateBone(animation, *child, global, time, boneTransforms);
}

float animationLoopMs(const Animation& animation)
{
    if (!(animation.duration > 0.0) || !(animation.ticksPerSecond > 0.0))
        return 0.0f;
    return static_cast<float>(animation.duration / animation.ticksPerSecond * 1000.0);
}

void poseSkeleton(Geometry& geometry, bool animate, float elapsed)
{
    if (animate)
        geometry.animationClock += elapsed;
    // A skinned mesh without an animation or a root bone keeps its matrices (identity after
    // import), so it is drawn in its rest pose.
    if (geometry.poseSource && geometry.rootBone) {
        evaluateBone(*geometry.poseSource, geometry.rootBone, glm::mat4(1.0f), 0.0f, geometry.boneTransforms);
    } else if (!geometry.animations.empty() && geometry.rootBone) {
        const Animation& animation = geometry.animations.front();
        evaluateBone(animation, geometry.rootBone, glm::mat4(1.0f), animationTime(animation, geometry.animationClock),
                     geometry.boneTransforms);
    }
}

void animateSkeleton(Geometry& geometry, bool animate, float elapsed, Shader& program)
{
    poseSkeleton(geometry, animate, elapsed);
    program.use();
    uploadBoneTransforms(geometry, program);
}

void uploadBoneTransforms(const Geometry& geometry, Shader& program)
{
    uploadBoneMatrices(geometry.boneTransforms.data(), std::min(geometry.bones.size(), geometry.boneTransforms.size()),
                       program);
}

void uploadBoneMatrices(const glm::mat4* matrices, std::size_t count, Shader& program)
{
    // One upload for the whole array: it runs every frame for every skinned mesh, for its fill
    // and its outline.
    program.setUniform("boneTransforms", matrices, count);
}
