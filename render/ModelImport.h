#pragma once
// Turns a model file (COLLADA, read through Assimp) into a tree of Geometry: an empty root that carries
// the animations and the Z-up correction, with one child per top-level node of the model that has
// meshes. Needs the GL context and cellShader (every imported material uses it).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/MeshDetail.h"
#include "render/Skeleton.h"

struct aiMaterial;
struct aiNode;
struct aiScene;
class Geometry;
class Material;

// Assimp's aiProcessPreset_TargetRealtime_MaxQuality.
inline constexpr unsigned kModelPostProcessFlags = 0x379ECB;
// The vertical of an imported model in its own space: models are authored Z-up and stood upright by
// the importer's correction, so a turn about this axis turns a model about the world's up.
constexpr glm::vec3 kModelVertical{0.0f, 0.0f, -1.0f};

// Texture paths in model files are relative to this folder.
inline constexpr const char* kModelDirectory = "assets/models/";
// Bone influences kept per vertex.
inline constexpr int kMaxBoneInfluences = 4;

// The whole import. A file that cannot be read prints one line naming it and gives an empty root.
// With a detail short of full, every mesh is a lighter copy of its own (MeshDetail), never shared.
std::shared_ptr<Geometry> importModel(const std::string& path, const MeshDetail& detail = {});

// Only the animations of a model file (no GL needed): clips made for another model's skeleton. A
// file that cannot be read prints one line naming it and gives none.
std::vector<Animation> importAnimationClips(const std::string& path);

// Appends a geometry for the meshes of node (a child of the scene's root) to root's children; the
// node's own children are not visited. Several meshes of one node are combined into one geometry,
// with detail's share of their triangles.
void processNode(Geometry& root, const aiScene* scene, const aiNode* node, const MeshDetail& detail = {});

// A material on cellShader with the model's diffuse colour, shininess and specular strength, and its
// first diffuse texture loaded from kModelDirectory. A null material gives the defaults (black).
std::shared_ptr<Material> importMaterial(const aiMaterial* material);

// Depth-first, pre-order: the first node below (or at) node whose name is a bone; its bone
// children are linked. Null when no node is a bone.
BoneNode* findSkeletonRoot(const aiScene* scene, const aiNode* node, std::map<std::string, BoneNode>& bones);

// Links the bones among node's children (not deeper: a non-bone node cuts its subtree off) to
// boneNode, recursively. A bone is linked at most once, so a file that names two nodes alike cannot
// make the skeleton a cycle.
void linkBoneChildren(BoneNode* boneNode, const aiScene* scene, const aiNode* node,
                      std::map<std::string, BoneNode>& bones);
