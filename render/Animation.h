#pragma once
// Skeletal animation of a skinned Geometry: the first animation is sampled at the geometry's clock,
// the bone hierarchy is walked into one matrix per bone, and the matrices go to the program as
// the uniform array "boneTransforms".

#include <cstddef>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/Skeleton.h"

class Geometry;
class Shader;

// Called by the draw of a geometry with bones. When animate is true the clock grows by elapsed (ms);
// the pose at the clock is evaluated into boneTransforms and uploaded to program, which is made
// current. Without an animation or a root bone the matrices are left as they are (the rest pose).
// A geometry with a poseSource takes that pose instead of its first animation.
void animateSkeleton(Geometry& geometry, bool animate, float elapsed, Shader& program);

// One loop of the animation in milliseconds of clock; 0 when it does not advance.
float animationLoopMs(const Animation& animation);

// The pose alone: when animate is true the clock grows by elapsed (ms), and the pose at the clock
// (or the poseSource's, when there is one) is evaluated into boneTransforms (left as they are
// without an animation or a root bone).
void poseSkeleton(Geometry& geometry, bool animate, float elapsed);

// Sets "boneTransforms[i]" for every bone on program, which the caller has made current.
void uploadBoneTransforms(const Geometry& geometry, Shader& program);
// The same for count matrices kept elsewhere (a mesh pass keeps each mesh's pose until it draws).
void uploadBoneMatrices(const glm::mat4* matrices, std::size_t count, Shader& program);

// The sample time in ticks for a clock in ms; loops with period duration. An animation without a
// positive duration is held at time 0.
float animationTime(const Animation& animation, float clockMs);

// Writes boneTransforms[bone->index] = parent x local x offset and recurses into the children
// (last first). A bone without a usable channel (none, or one lacking position or rotation keys)
// keeps its matrix and its subtree is not visited.
void evaluateBone(const Animation& animation, const BoneNode* bone, const glm::mat4& parent, float time,
                  std::vector<glm::mat4>& boneTransforms);

// Linear interpolation between the keys around time; (0, 0, 0) at or after the last key.
glm::vec3 samplePosition(const std::vector<PositionKey>& keys, float time);
// Spherical interpolation between the keys around time; identity at or after the last key.
glm::quat sampleRotation(const std::vector<RotationKey>& keys, float time);
