#pragma once
// Skeleton and key-frame data of a skinned mesh, as imported from a model file.

#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// Size of the "boneTransforms" array of the mesh programs (cellShader, colorShader). The importer
// keeps bone ids below it, so the vertex stage never indexes past the array.
inline constexpr unsigned kMaxBones = 100;

struct BoneNode {
    std::string name;            // equal to the name of the bone's node in the model
    unsigned index = 0;          // into boneTransforms and the values stored in boneIds
    glm::mat4 offset{1.0f};      // mesh space to bone space
    std::vector<BoneNode*> children; // point into the same bone map
};

struct PositionKey {
    float time = 0.0f; // ticks
    glm::vec3 value{0.0f};
};

// glm::quat keeps x, y, z, w in memory; its constructor takes w first.
struct RotationKey {
    float time = 0.0f; // ticks
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Channel {
    std::string nodeName;
    std::vector<PositionKey> positionKeys;
    std::vector<RotationKey> rotationKeys;
};

struct Animation {
    double duration = 0.0;       // ticks
    double ticksPerSecond = 0.0;
    std::map<std::string, Channel> channels;
};
