#include "render/ModelImport.h"
#include "render/ImportCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>


#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include "platform/FileSystem.h"
#include "render/DataPaths.h"
#include "render/Geometry.h"
#include "render/LevelOfDetail.h"
#include "render/Material.h"
#include "render/SharedShaders.h"
#include "render/Trace.h"

namespace {

constexpr float kAmbientReflection = 0.3f;
constexpr float kDiffuseReflection = 0.9f;
// Shininess of a material whose file gives neither the four colours nor a shininess.
constexpr float kDefaultShininess = 1.0f;

// Assimp keeps matrices row-major; glm wants the same matrix column by column.
glm::mat4 toColumnMajor(const aiMatrix4x4& m)
{
    return glm::mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4,
                     m.d4);
}

// The mesh at index, or null when the index or the mesh cannot be used (no vertex array).
const aiMesh* usableMesh(const aiScene* scene, unsigned index)
{
    if (!scene->mMeshes || index >= scene->mNumMeshes)
        return nullptr;
    const aiMesh* mesh = scene->mMeshes[index];
    if (!mesh || !mesh->mVertices || mesh->mNumVertices == 0)
        return nullptr;
    return mesh;
}

bool meshHasBones(const aiMesh* mesh)
{
    return mesh->mBones && mesh->mNumBones > 0;
}

bool meshHasUvs(const aiMesh* mesh)
{
    return mesh->mTextureCoords[0] && mesh->mNumVertices > 0;
}

const aiMaterial* meshMaterial(const aiScene* scene, const aiMesh* mesh)
{
    if (!scene->mMaterials || mesh->mMaterialIndex >= scene->mNumMaterials)
        return nullptr;
    return scene->mMaterials[mesh->mMaterialIndex];
}

std::vector<Animation> importAnimations(const aiScene* scene)
{
    std::vector<Animation> animations;
    if (!scene->mAnimations || scene->mNumAnimations == 0)
        return animations;
    animations.reserve(scene->mNumAnimations);
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation* source = scene->mAnimations[a];
        if (!source)
            continue;
        Animation animation;
        animation.duration = source->mDuration;
        animation.ticksPerSecond = source->mTicksPerSecond;
        for (unsigned c = 0; source->mChannels && c < source->mNumChannels; ++c) {
            const aiNodeAnim* nodeAnim = source->mChannels[c];
            if (!nodeAnim)
                continue;
            Channel channel;
            channel.nodeName = nodeAnim->mNodeName.C_Str();
            if (nodeAnim->mPositionKeys) {
                channel.positionKeys.reserve(nodeAnim->mNumPositionKeys);
                for (unsigned k = 0; k < nodeAnim->mNumPositionKeys; ++k) {
                    const aiVectorKey& key = nodeAnim->mPositionKeys[k];
                    channel.positionKeys.push_back(
                        {static_cast<float>(key.mTime), glm::vec3(key.mValue.x, key.mValue.y, key.mValue.z)});
                }
            }
            if (nodeAnim->mRotationKeys) {
                channel.rotationKeys.reserve(nodeAnim->mNumRotationKeys);
                for (unsigned k = 0; k < nodeAnim->mNumRotationKeys; ++k) {
                    const aiQuatKey& key = nodeAnim->mRotationKeys[k];
                    channel.rotationKeys.push_back(
                        {static_cast<float>(key.mTime), glm::quat(key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z)});
                }
            }
            std::string name = channel.nodeName;
            animation.channels.insert_or_assign(std::move(name), std::move(channel));
        }
        animations.push_back(std::move(animation));
    }
    return animations;
}

// Assimp's reason on one line, so that a failed import prints exactly one.
std::string importErrorText()
{
    std::string text = aiGetErrorString();
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void linkBones(BoneNode* boneNode, const aiNode* node, std::map<std::string, BoneNode>& bones,
               std::set<const BoneNode*>& linked)
{
    for (unsigned i = 0; node->mChildren && i < node->mNumChildren; ++i) {
        const aiNode* child = node->mChildren[i];
        if (!child)
            continue;
        const auto found = bones.find(child->mName.C_Str());
        if (found == bones.end())
            continue;
        BoneNode* childBone = &found->second;
        // Two nodes of one name would otherwise link a bone twice or below itself.
        if (!linked.insert(childBone).second)
            continue;
        boneNode->children.push_back(childBone);
        linkBones(childBone, child, bones, linked);
    }
}

// Scenes read from files, kept by path, size and modification time. Reading and post-processing a
// file is most of an import; the same file gives the same scene, and the level imports the tree
// model 106 times and every thrown snowball its own model. Each import still builds its own
// geometry, material and GPU buffers from the scene. A changed file is read anew.
class SceneCache {
public:
    ~SceneCache()
    {
        for (const aiScene* scene : owned)
            aiReleaseImport(scene);
    }

    // Whether scene is one of ours: alive until exit, so its address names it for good.
    bool holds(const aiScene* scene) const
    {
        return std::find(owned.begin(), owned.end(), scene) != owned.end();
    }

    // The scene of path, read on first use; null when it cannot be read (Assimp has the reason).
    const aiScene* get(const std::string& path)
    {
        FileStamp stamp;
        const bool known = fileStamp(path, stamp);
        const Identity identity{path, stamp};
        if (known) {
            if (const auto found = scenes.find(identity); found != scenes.end())
                return found->second;
        }
        const aiScene* scene = aiImportFile(path.c_str(), kModelPostProcessFlags);
        if (scene) {
            owned.push_back(scene);
            if (known)
                scenes.emplace(identity, scene);
        }
        return scene;
    }

private:
    using Identity = std::tuple<std::string, FileStamp>; // path, size and last change
    std::map<Identity, const aiScene*> scenes;
    std::vector<const aiScene*> owned; // released at exit
};

SceneCache& sceneCache()
{
    static SceneCache cache;
    return cache;
}

// The meshes made from each node of a cached scene, while any geometry still draws them. A node's
// vertices are the same for every import of its scene (a changed file is another scene), so every
// import after the first shares the first one's GPU objects instead of building and uploading them
// again: the cost of a level grows with the models it uses, not with how often it places them.
// Skinned meshes are left out: each keeps its own bones and pose.
using MeshKey = std::pair<const aiScene*, const aiNode*>;
std::map<MeshKey, std::weak_ptr<const Geometry>>& madeMeshes()
{
    static std::map<MeshKey, std::weak_ptr<const Geometry>> meshes;
    return meshes;
}

// Adds to root a geometry that shares the mesh an earlier import made from node, when one still
// exists; false otherwise (the node is then imported in full).
bool addSharedMesh(Geometry& root, const aiScene* scene, const aiNode* node)
{
    const auto made = madeMeshes().find({scene, node});
    if (made == madeMeshes().end())
        return false;
    std::shared_ptr<const Geometry> mesh = made->second.lock();
    if (!mesh)
        return false;
    // The material as the full import makes it (the last usable mesh's), with its trace lines.
    std::shared_ptr<Material> material;
    for (unsigned m = 0; node->mMeshes && m < node->mNumMeshes; ++m) {
        if (const aiMesh* usable = usableMesh(scene, node->mMeshes[m]))
            material = importMaterial(meshMaterial(scene, usable));
    }
    root.children.push_back(std::make_shared<Geometry>(std::move(mesh), material));
    return true;
}

// The scene of the data file name once the importer is known to survive it, or null after one line that says
// why not; what names what was being imported ("model", "animations from").
const aiScene* readScene(const std::string& name, const char* what)
{
    const std::string path = dataPath(name);
    const aiScene* scene = nullptr;
    if (const ImportVerdict verdict = importVerdict(path, kModelPostProcessFlags); verdict != ImportVerdict::Survives)
        std::printf("Cannot import %s %s: %s\n", what, path.c_str(), refusalText(verdict).c_str());
    else if (!(scene = sceneCache().get(path)))
        std::printf("Cannot import %s %s: %s\n", what, path.c_str(), importErrorText().c_str());
    return scene;
}

} // namespace

std::shared_ptr<Geometry> importModel(const std::string& path, const MeshDetail& detail)
{
    const aiScene* scene = readScene(path, "model");
    auto root = std::make_shared<Geometry>();
    if (scene) {
        root->animations = importAnimations(scene);
        const aiNode* top = scene->mRootNode;
        for (unsigned i = 0; top && top->mChildren && i < top->mNumChildren; ++i) {
            if (top->mChildren[i])
                processNode(*root, scene, top->mChildren[i], detail);
        }
    }
    root->setUpright(true);
    return root;
}

std::vector<Animation> importAnimationClips(const std::string& path)
{
    const aiScene* scene = readScene(path, "animations from");
    return scene ? importAnimations(scene) : std::vector<Animation>{};
}

void processNode(Geometry& root, const aiScene* scene, const aiNode* node, const MeshDetail& detail)
{
    if (!scene || !node)
        return;
    if (traceOutput)
        std::printf("%s from parent %s\n", node->mName.C_Str(), node->mParent ? node->mParent->mName.C_Str() : "");

    // Several meshes on one node become one geometry: each mesh's face indices and bone-weight
    // vertex ids are moved past the vertices of the meshes before it, bones are shared by name,
    // and uvs and bone slots are given to every vertex as soon as one mesh has them, so that the
    // arrays stay parallel.
    size_t vertexCount = 0;
    size_t faceCount = 0;
    bool anyUvs = false;
    bool anyBones = false;
    for (unsigned m = 0; node->mMeshes && m < node->mNumMeshes; ++m) {
        const aiMesh* mesh = usableMesh(scene, node->mMeshes[m]);
        if (!mesh)
            continue;
        vertexCount += mesh->mNumVertices;
        faceCount += mesh->mNumFaces;
        anyUvs = anyUvs || meshHasUvs(mesh);
        anyBones = anyBones || meshHasBones(mesh);
    }
    if (vertexCount == 0)
        return;
    const bool shareable = !anyBones && detail.isFull();
    if (shareable && addSharedMesh(root, scene, node))
        return;

    GeometryData data;
    data.positions.reserve(vertexCount);
    data.normals.reserve(vertexCount);
    data.indices.reserve(faceCount * 3);
    if (anyUvs)
        data.uvs.reserve(vertexCount);
    if (anyBones) {
        data.boneIds.reserve(vertexCount);
        data.boneWeights.reserve(vertexCount);
    }
    std::map<std::string, BoneNode> bones;
    std::vector<glm::mat4> boneMatrices;
    std::shared_ptr<Material> material;
    bool bonesBeyondLimit = false;

    for (unsigned m = 0; node->mMeshes && m < node->mNumMeshes; ++m) {
        const aiMesh* mesh = usableMesh(scene, node->mMeshes[m]);
        if (!mesh)
            continue;
        material = importMaterial(meshMaterial(scene, mesh));
        const unsigned base = static_cast<unsigned>(data.positions.size());
        const unsigned meshVertices = mesh->mNumVertices;

        // Only whole triangles whose corners exist: points and lines cannot share a triangle list.
        for (unsigned f = 0; mesh->mFaces && f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3 || !face.mIndices)
                continue;
            if (face.mIndices[0] >= meshVertices || face.mIndices[1] >= meshVertices ||
                face.mIndices[2] >= meshVertices)
                continue;
            data.indices.push_back(base + face.mIndices[0]);
            data.indices.push_back(base + face.mIndices[1]);
            data.indices.push_back(base + face.mIndices[2]);
        }

        const aiVector3D* uvs = meshHasUvs(mesh) ? mesh->mTextureCoords[0] : nullptr;
        for (unsigned v = 0; v < meshVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            data.positions.emplace_back(p.x, p.y, p.z);
            if (mesh->mNormals)
                data.normals.emplace_back(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z);
            else
                data.normals.emplace_back(0.0f);
            if (anyBones) {
                data.boneIds.emplace_back(0);
                data.boneWeights.emplace_back(0.0f);
            }
            if (anyUvs)
                data.uvs.push_back(uvs ? glm::vec2(uvs[v].x, uvs[v].y) : glm::vec2(0.0f));
        }

        for (unsigned b = 0; meshHasBones(mesh) && b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            if (!bone)
                continue;
            const std::string name = bone->mName.C_Str();
            auto [entry, added] = bones.try_emplace(name);
            if (added) {
                entry->second.name = name;
                entry->second.index = static_cast<unsigned>(boneMatrices.size());
                entry->second.offset = toColumnMajor(bone->mOffsetMatrix);
                boneMatrices.emplace_back(1.0f);
            }
            const unsigned boneIndex = entry->second.index;
            // The mesh programs hold kMaxBones matrices; an id past them would be read out of the array.
            if (boneIndex >= kMaxBones) {
                bonesBeyondLimit = true;
                continue;
            }
            for (unsigned w = 0; bone->mWeights && w < bone->mNumWeights; ++w) {
                const aiVertexWeight& weight = bone->mWeights[w];
                if (weight.mVertexId >= meshVertices)
                    continue;
                glm::ivec4& ids = data.boneIds[base + weight.mVertexId];
                glm::vec4& weights = data.boneWeights[base + weight.mVertexId];
                int slot = 0;
                while (slot < kMaxBoneInfluences && weights[slot] != 0.0f)
                    ++slot;
                if (slot == kMaxBoneInfluences) {
                    std::printf("ERROR: TOO MANY BONEWEIGHTS (>4)\n");
                    continue;
                }
                ids[slot] = static_cast<int>(boneIndex);
                weights[slot] = weight.mWeight;
            }
        }
    }
    if (bonesBeyondLimit)
        std::printf("%s has more than %u bones; the influences of the others are ignored\n", node->mName.C_Str(),
                    kMaxBones);

    data.indices = lighterTriangles(data.positions, data.indices, detail);
    auto child = std::make_shared<Geometry>(toColumnMajor(node->mTransformation), data, material);
    if (shareable)
        attachLighterForms(*child, data);
    if (!bones.empty()) {
        child->animations = root.animations;
        child->bones = std::move(bones);
        child->rootBone = findSkeletonRoot(scene, scene->mRootNode, child->bones);
        child->boneTransforms = std::move(boneMatrices);
    } else if (shareable && sceneCache().holds(scene)) {
        madeMeshes()[{scene, node}] = child;
    }
    root.children.push_back(std::move(child));
}

std::shared_ptr<Material> importMaterial(const aiMaterial* material)
{
    aiColor4D diffuse(0.0f, 0.0f, 0.0f, 0.0f);
    aiColor4D specular(0.0f, 0.0f, 0.0f, 0.0f);
    aiColor4D ambient(0.0f, 0.0f, 0.0f, 0.0f);
    aiColor4D emissive(0.0f, 0.0f, 0.0f, 0.0f);
    float shininess = kDefaultShininess;
    float strength = 0.0f;

    if (material) {
        if (aiGetMaterialColor(material, "$clr.diffuse", 0, 0, &diffuse) == aiReturn_SUCCESS &&
            aiGetMaterialColor(material, "$clr.specular", 0, 0, &specular) == aiReturn_SUCCESS &&
            aiGetMaterialColor(material, "$clr.ambient", 0, 0, &ambient) == aiReturn_SUCCESS &&
            aiGetMaterialColor(material, "$clr.emissive", 0, 0, &emissive) == aiReturn_SUCCESS)
            shininess = 1.0f;
        ai_real value = 0.0f;
        unsigned count = 1;
        if (aiGetMaterialFloatArray(material, "$mat.shininess", 0, 0, &value, &count) == aiReturn_SUCCESS) {
            shininess = static_cast<float>(value);
            count = 1;
            if (aiGetMaterialFloatArray(material, "$mat.shinpercent", 0, 0, &value, &count) == aiReturn_SUCCESS)
                strength = static_cast<float>(value);
        }
    }

    auto result = std::make_shared<Material>(cellShader, glm::vec3(diffuse.r, diffuse.g, diffuse.b));
    result->ambientReflection = kAmbientReflection;
    result->diffuseReflection = kDiffuseReflection;
    result->specularReflection = std::fabs(strength);
    result->shininess = shininess;

    if (material && aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) > 0) {
        aiString path;
        if (aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &path, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr) == aiReturn_SUCCESS) {
            if (traceOutput)
                std::printf("Diffuse Texture: %s\n", path.C_Str());
            result->loadImage(kModelDirectory + std::string(path.C_Str()));
        }
    }
    return result;
}

BoneNode* findSkeletonRoot(const aiScene* scene, const aiNode* node, std::map<std::string, BoneNode>& bones)
{
    if (!node)
        return nullptr;
    const auto found = bones.find(node->mName.C_Str());
    if (found != bones.end()) {
        linkBoneChildren(&found->second, scene, node, bones);
        return &found->second;
    }
    for (unsigned i = 0; node->mChildren && i < node->mNumChildren; ++i) {
        if (BoneNode* root = findSkeletonRoot(scene, node->mChildren[i], bones))
            return root;
    }
    return nullptr;
}

void linkBoneChildren(BoneNode* boneNode, const aiScene* /*scene*/, const aiNode* node,
                      std::map<std::string, BoneNode>& bones)
{
    if (!boneNode || !node)
        return;
    std::set<const BoneNode*> linked{boneNode};
    linkBones(boneNode, node, bones, linked);
}
