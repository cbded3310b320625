// Checks the generated models the way the game reads them: Assimp with the game's
// post-processing flags, meshes only from the top-level nodes, bones linked by name from
// the first bone found depth-first, key frames sampled with the game's interpolation.
// Prints a report and fails (exit 1) on anything the game could not use; optionally dumps
// the posed triangles for the preview renderer.
//
//   check_models [--dump FILE --time MS] model.dae...

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kGameFlags = 0x379ECB;  // aiProcessPreset_TargetRealtime_MaxQuality

// One bone of a mesh. The index is its position in mesh->mBones and also its slot in
// Skeleton::transforms and Skeleton::reached; children holds names that are keys of
// Skeleton::bones.
struct Bone {
    unsigned index = 0;
    aiMatrix4x4 offset;
    std::vector<std::string> children;
};

// Built afresh for each mesh: checkFile fills bones, findRoot sets root and the child links, then
// evaluate fills transforms and reached. Those two vectors must be sized to the bone count before
// the walk, since evaluate writes to them by index.
struct Skeleton {
    std::map<std::string, Bone> bones;
    std::string root;
    std::vector<aiMatrix4x4> transforms;
    std::vector<bool> reached;
};

// Counts problems over all files. fail() does not stop the check, so one run can report several,
// and main turns a nonzero count into exit code 1.
int failures = 0;

void fail(const char* file, const std::string& what) {
    std::printf("FAIL %s: %s\n", file, what.c_str());
    ++failures;
}

// Depth-first search that tests the starting node too; returns the first match, or null if no node
// has the name.
const aiNode* findNode(const aiNode* node, const std::string& name) {
    if (name == node->mName.C_Str()) return node;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (const aiNode* n = findNode(node->mChildren[i], name)) return n;
    return nullptr;
}

// Links a bone to the child nodes that are bones themselves. A child that is not a bone is skipped
// with its whole subtree: in hip > helper > knee, with no bone named helper, knee stays unlinked
// and checkFile later reports it as not reached.
void linkChildren(Skeleton& sk, const std::string& boneName, const aiNode* node) {
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        const aiNode* c = node->mChildren[i];
        auto it = sk.bones.find(c->mName.C_Str());
        if (it == sk.bones.end()) continue;
        sk.bones[boneName].children.push_back(it->first);
        linkChildren(sk, it->first, c);
    }
}

// Stops at the first bone met depth-first and links the tree below it. A second bone tree beside
// it is left unlinked.
bool findRoot(Skeleton& sk, const aiNode* node) {
    if (sk.bones.count(node->mName.C_Str())) {
        sk.root = node->mName.C_Str();
        linkChildren(sk, sk.root, node);
        return true;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (findRoot(sk, node->mChildren[i])) return true;
    return false;
}

// Interpolates within the first pair of keys whose later key lies after t. With keys at 0, 10 and
// 20 and t = 15, the pair is 10 and 20 and f = 5 / 10 = 0.5. A single key is constant; if no key
// lies after t, the result is the origin.
aiVector3D samplePosition(const aiNodeAnim* ch, float t) {
    if (ch->mNumPositionKeys == 1) return ch->mPositionKeys[0].mValue;
    for (unsigned i = 0; i + 1 < ch->mNumPositionKeys; ++i) {
        const aiVectorKey& a = ch->mPositionKeys[i];
        const aiVectorKey& b = ch->mPositionKeys[i + 1];
        if (float(b.mTime) > t) {
            // Before the first key, fabs makes f positive rather than negative. With keys at 4 and
            // 8, t = 1 gives f = 3 / 4, so the bone starts near the second key and moves back to
            // the first as t nears 4.
            float f = std::fabs(t - float(a.mTime)) / std::fabs(float(b.mTime) - float(a.mTime));
            return (b.mValue - a.mValue) * f + a.mValue;
        }
    }
    return aiVector3D(0, 0, 0);
}

// Picks its keys as samplePosition does, but blends along the arc between the two rotations.
// Without a later key it returns the identity (w comes first in the constructor).
aiQuaternion sampleRotation(const aiNodeAnim* ch, float t) {
    if (ch->mNumRotationKeys == 1) return ch->mRotationKeys[0].mValue;
    for (unsigned i = 0; i + 1 < ch->mNumRotationKeys; ++i) {
        const aiQuatKey& ka = ch->mRotationKeys[i];
        const aiQuatKey& kb = ch->mRotationKeys[i + 1];
        if (float(kb.mTime) > t) {
            float f = std::fabs(t - float(ka.mTime)) / std::fabs(float(kb.mTime) - float(ka.mTime));
            aiQuaternion a = ka.mValue, b = kb.mValue;
            float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
            // A quaternion and its negation are the same rotation; flipping one when the dot
            // product is negative takes the shorter arc.
            if (c < 0) { b.x = -b.x; b.y = -b.y; b.z = -b.z; b.w = -b.w; c = -c; }
            aiQuaternion r;
            // For almost equal rotations sin(th) is close to zero and dividing by it would be
            // unstable, so a plain linear blend is used.
            if (c > 0.99999988f) {
                r.x = a.x + (b.x - a.x) * f; r.y = a.y + (b.y - a.y) * f;
                r.z = a.z + (b.z - a.z) * f; r.w = a.w + (b.w - a.w) * f;
            } else {
                // c is the cosine of the angle between the quaternions. Halfway along a 90 degree
                // angle both weights are sin(45) / sin(90), about 0.707, which keeps the result at
                // unit length.
                float th = std::acos(c), s = std::sin(th);
                float wa = std::sin((1 - f) * th) / s, wb = std::sin(f * th) / s;
                r.x = wa * a.x + wb * b.x; r.y = wa * a.y + wb * b.y;
                r.z = wa * a.z + wb * b.z; r.w = wa * a.w + wb * b.w;
            }
            return r;
        }
    }
    return aiQuaternion(1, 0, 0, 0);
}

// If several channels carry the same name, the last one wins; null means the bone is not animated.
const aiNodeAnim* channelFor(const aiAnimation* anim, const std::string& name) {
    const aiNodeAnim* found = nullptr;
    for (unsigned i = 0; i < anim->mNumChannels; ++i)
        if (name == anim->mChannels[i]->mNodeName.C_Str()) found = anim->mChannels[i];
    return found;
}

// Walks the bone tree from the root, turning sampled keys into skinning matrices. A bone without a
// channel ends the walk there, so it and the bones below it stay unreached. The name must already
// be a key of sk.bones, because operator[] would otherwise add a bone with index 0.
void evaluate(Skeleton& sk, const aiAnimation* anim, const std::string& name,
              const aiMatrix4x4& parent, float t) {
    const aiNodeAnim* ch = channelFor(anim, name);
    if (!ch) return;
    Bone& b = sk.bones[name];
    aiVector3D p = samplePosition(ch, t);
    aiQuaternion q = sampleRotation(ch, t);
    // The scale is fixed at 1, so scaling keys in the channel have no effect.
    aiMatrix4x4 local(aiVector3D(1, 1, 1), q, p);
    aiMatrix4x4 global = parent * local;
    // Read right to left: the offset takes a vertex from bind pose into the bone's space, then
    // global places it in the posed model. Children get global without the offset, since each
    // applies its own.
    sk.transforms[b.index] = global * b.offset;
    sk.reached[b.index] = true;
    for (auto it = b.children.rbegin(); it != b.children.rend(); ++it)
        evaluate(sk, anim, *it, global, t);
}

// One posed triangle: three corner positions, three normals, a colour and an origin. main writes
// the array to the dump as raw memory, 9 + 9 + 3 + 3 = 24 floats per triangle, so a change of
// layout here changes the file format its reader must follow.
struct Tri {
    float p[9], n[9], c[3], origin[3];  // origin: the node's, about which the outline scales
};

bool nearlyIdentity(const aiMatrix4x4& m) {
    const aiMatrix4x4 id;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(m[r][c] - id[r][c]) > 1e-5f) return false;
    return true;
}

// Counts the meshes on all descendants but not on the node itself, so a top-level node's own mesh
// is not counted.
int deeperMeshes(const aiNode* node) {
    int count = 0;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        count += node->mChildren[i]->mNumMeshes + deeperMeshes(node->mChildren[i]);
    return count;
}

// Imports one model, checks its animation, then checks, poses and measures the mesh of each
// top-level node. Apart from a failed import, problems are recorded and the check goes on.
// Triangles are collected only when dump is not null.
void checkFile(const char* file, double timeMs, std::vector<Tri>* dump) {
    const aiScene* scene = aiImportFile(file, kGameFlags);
    if (!scene) {
        fail(file, std::string("import failed: ") + aiGetErrorString());
        return;
    }
    std::printf("== %s\n", file);
    // The key checks and the pose use the first animation; a file without one is accepted as long
    // as no mesh has bones.
    const aiAnimation* anim = scene->mNumAnimations ? scene->mAnimations[0] : nullptr;
    if (scene->mNumAnimations > 1) fail(file, "more than one animation");
    if (anim) {
        std::printf("  animation '%s': duration %.3f ticks, %.1f ticks/s (%.3f s), %u channels\n",
                    anim->mName.C_Str(), anim->mDuration, anim->mTicksPerSecond,
                    anim->mDuration / anim->mTicksPerSecond, anim->mNumChannels);
        for (unsigned i = 0; i < anim->mNumChannels; ++i) {
            const aiNodeAnim* ch = anim->mChannels[i];
            double lastP = ch->mPositionKeys[ch->mNumPositionKeys - 1].mTime;
            double lastR = ch->mRotationKeys[ch->mNumRotationKeys - 1].mTime;
            std::printf("    %-12s pos %2u keys, rot %2u keys, first %.2f, last %.2f/%.2f\n",
                        ch->mNodeName.C_Str(), ch->mNumPositionKeys, ch->mNumRotationKeys,
                        ch->mRotationKeys[0].mTime, lastP, lastR);
            // The game samples fmod(time, duration): a key list that ends early snaps the bone
            // to the origin for the rest of the loop, one that starts late swings backwards.
            if (ch->mNumPositionKeys > 1 && std::fabs(lastP - anim->mDuration) > 1e-3)
                fail(file, std::string("position keys end before the loop: ") + ch->mNodeName.C_Str());
            // A single key holds for the whole loop, so just lists of two or more must reach the
            // duration, to within 0.001 ticks.
            if (ch->mNumRotationKeys > 1 && std::fabs(lastR - anim->mDuration) > 1e-3)
                fail(file, std::string("rotation keys end before the loop: ") + ch->mNodeName.C_Str());
            if (ch->mPositionKeys[0].mTime > 1e-6 || ch->mRotationKeys[0].mTime > 1e-6)
                fail(file, std::string("keys start after 0: ") + ch->mNodeName.C_Str());
        }
    }
    const aiNode* root = scene->mRootNode;
    // The bounds start inside out, so the first vertex sets both ends.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    unsigned totalTris = 0;
    int deeper = 0;
    // Comparing with 2 reports a repeated name once, even if three or more nodes share it.
    std::map<std::string, int> names;
    for (unsigned ni = 0; ni < root->mNumChildren; ++ni)
        if (++names[root->mChildren[ni]->mName.C_Str()] == 2)
            fail(file, std::string("duplicate top-level node ") + root->mChildren[ni]->mName.C_Str());
    for (unsigned ni = 0; ni < root->mNumChildren; ++ni) {
        const aiNode* node = root->mChildren[ni];
        deeper += deeperMeshes(node);
        if (node->mNumMeshes == 0) {
            std::printf("  node %-12s (no meshes)\n", node->mName.C_Str());
            continue;
        }
        if (node->mNumMeshes > 1) fail(file, std::string("several meshes on node ") + node->mName.C_Str());
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[0]];
        // The game multiplies skinned vertices by the node's transform after the bones,
        // while the bind matrices already place them: a skinned node must sit at the origin.
        if (mesh->mNumBones && !nearlyIdentity(node->mTransformation))
            fail(file, std::string("skinned node with a transform: ") + node->mName.C_Str());
        const aiMaterial* mat = scene->mMaterials[mesh->mMaterialIndex];
        aiColor4D diffuse(0, 0, 0, 0);
        if (aiGetMaterialColor(mat, "$clr.diffuse", 0, 0, &diffuse) != aiReturn_SUCCESS)
            fail(file, std::string("no diffuse colour on ") + node->mName.C_Str());
        if (aiGetMaterialTextureCount(mat, aiTextureType_DIFFUSE) > 0)
            fail(file, std::string("texture reference on ") + node->mName.C_Str());
        totalTris += mesh->mNumFaces;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            if (mesh->mFaces[f].mNumIndices != 3) fail(file, "non-triangle face");

        // Skinning as the game does it: up to four (bone, weight) slots per vertex.
        std::vector<int> ids(mesh->mNumVertices * 4, 0);
        // Four consecutive slots per vertex: vertex 5 owns 20 to 23, in ids and weights alike. A
        // weight of zero marks a free slot, and its id of 0 does no harm because the matrix is
        // multiplied by that zero.
        std::vector<float> weights(mesh->mNumVertices * 4, 0.0f);
        Skeleton sk;
        int overflow = 0;
        for (unsigned bi = 0; bi < mesh->mNumBones; ++bi) {
            const aiBone* bone = mesh->mBones[bi];
            Bone b;
            b.index = bi;
            b.offset = bone->mOffsetMatrix;
            sk.bones[bone->mName.C_Str()] = b;
            if (!findNode(root, bone->mName.C_Str()))
                fail(file, std::string("bone without node: ") + bone->mName.C_Str());
            for (unsigned wi = 0; wi < bone->mNumWeights; ++wi) {
                unsigned v = bone->mWeights[wi].mVertexId;
                int slot = 0;
                while (slot < 4 && weights[v * 4 + slot] != 0.0f) ++slot;
                // A fifth influence is counted and dropped, so the slots of the next vertex are
                // not overwritten.
                if (slot == 4) { ++overflow; continue; }
                ids[v * 4 + slot] = int(bi);
                weights[v * 4 + slot] = bone->mWeights[wi].mWeight;
            }
        }
        if (overflow) fail(file, "more than four weights on a vertex");
        float wmin = 1e9f, wmax = -1e9f;
        int maxInfl = 0;
        if (mesh->mNumBones) {
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                float s = 0;
                int n = 0;
                for (int k = 0; k < 4; ++k) { s += weights[v * 4 + k]; n += weights[v * 4 + k] != 0.0f; }
                wmin = std::min(wmin, s); wmax = std::max(wmax, s); maxInfl = std::max(maxInfl, n);
            }
            // A vertex with no weights at all sums to 0 and is caught here too.
            if (wmin < 0.99f || wmax > 1.01f) fail(file, "weights do not sum to 1");
        }
        bool posed = mesh->mNumBones && anim;
        float ticks = 0;
        if (posed) {
            // Bones the walk does not reach keep the identity matrix, so skinning still has a
            // defined value to read after the failure is reported.
            sk.transforms.assign(mesh->mNumBones, aiMatrix4x4());
            sk.reached.assign(mesh->mNumBones, false);
            if (!findRoot(sk, root)) fail(file, "no skeleton root");
            float seconds = float(timeMs / 1000.0);
            // Converts the time to ticks and wraps it at the duration. For 2500 ms at 24 ticks/s
            // and a duration of 40 ticks, 2.5 * 24 = 60 wraps to 20.
            ticks = float(std::fmod(double(float(double(seconds) * anim->mTicksPerSecond)), anim->mDuration));
            evaluate(sk, anim, sk.root, aiMatrix4x4(), ticks);
            // A bone can be missed because a node above it is not a bone, because it or a bone
            // above it has no channel, or because it lies outside the root's tree.
            for (unsigned bi = 0; bi < mesh->mNumBones; ++bi)
                if (!sk.reached[bi])
                    fail(file, std::string("bone not reached by the walk: ") + mesh->mBones[bi]->mName.C_Str());
        } else if (mesh->mNumBones) {
            fail(file, "skinned mesh without animation");
        }
        std::printf("  node %-12s %5u verts %5u tris  diffuse %.2f %.2f %.2f  bones %u (max %d per vertex, root %s)\n",
                    node->mName.C_Str(), mesh->mNumVertices, mesh->mNumFaces, diffuse.r, diffuse.g,
                    diffuse.b, mesh->mNumBones, maxInfl, sk.root.empty() ? "-" : sk.root.c_str());

        // Computes the final position and normal of a vertex. Without a pose the node's transform
        // alone applies; otherwise the bone matrices are blended by weight first, for example 0.75
        // * A + 0.25 * B, and the node's transform is applied after them.
        auto skin = [&](unsigned v, aiVector3D& p, aiVector3D& n) {
            p = node->mTransformation * mesh->mVertices[v];
            aiMatrix3x3 nt(node->mTransformation);
            n = nt * mesh->mNormals[v];
            if (!posed) return;
            aiMatrix4x4 m;
            // A new aiMatrix4x4 is the identity, so it must be cleared before the weighted sum or
            // the identity would be added to it.
            for (int r = 0; r < 4; ++r) for (int c = 0; c < 4; ++c) m[r][c] = 0;
            for (int k = 0; k < 4; ++k) {
                float w = weights[v * 4 + k];
                const aiMatrix4x4& t = sk.transforms[ids[v * 4 + k]];
                for (int r = 0; r < 4; ++r) for (int c = 0; c < 4; ++c) m[r][c] += w * t[r][c];
            }
            aiMatrix4x4 full = node->mTransformation * m;
            p = full * mesh->mVertices[v];
            n = aiMatrix3x3(full) * mesh->mNormals[v];
            n.Normalize();
        };
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            aiVector3D p, n;
            skin(v, p, n);
            // The extent is measured on the posed vertices, so for an animated skinned model it
            // depends on --time.
            for (int k = 0; k < 3; ++k) { lo[k] = std::min(lo[k], p[k]); hi[k] = std::max(hi[k], p[k]); }
        }
        if (dump) {
            // Indexed vertices are written out per triangle, so a shared vertex is skinned and
            // stored again for each face that uses it.
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                Tri t;
                for (int k = 0; k < 3; ++k) {
                    aiVector3D p, n;
                    skin(mesh->mFaces[f].mIndices[k], p, n);
                    t.p[k * 3] = p.x; t.p[k * 3 + 1] = p.y; t.p[k * 3 + 2] = p.z;
                    t.n[k * 3] = n.x; t.n[k * 3 + 1] = n.y; t.n[k * 3 + 2] = n.z;
                }
                t.c[0] = diffuse.r; t.c[1] = diffuse.g; t.c[2] = diffuse.b;
                // a4, b4 and c4 are the fourth column of the matrix, which holds the node's
                // translation.
                t.origin[0] = node->mTransformation.a4;
                t.origin[1] = node->mTransformation.b4;
                t.origin[2] = node->mTransformation.c4;
                dump->push_back(t);
            }
        }
    }
    if (deeper) fail(file, "meshes below the top-level nodes (the game ignores them)");
    std::printf("  total %u triangles; extent (Z-up) x %.2f..%.2f  y %.2f..%.2f  z %.2f..%.2f\n"
                "  size %.2f wide (x) x %.2f high (z) x %.2f deep (y)\n",
                totalTris, lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], hi[0] - lo[0], hi[2] - lo[2],
                hi[1] - lo[1]);
    // The scene owns the nodes, meshes and animation used above. Triangles in dump hold copied
    // floats, so they outlive it.
    aiReleaseImport(scene);
}

}  // namespace

// Checks all given models at the same time value and gathers their triangles into one dump, in
// argument order.
int main(int argc, char** argv) {
    const char* dumpPath = nullptr;
    double timeMs = 0;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        // An option needs a value after it; as the last argument, --dump or --time falls through
        // and is taken for a model file name.
        if (!std::strcmp(argv[i], "--dump") && i + 1 < argc) dumpPath = argv[++i];
        else if (!std::strcmp(argv[i], "--time") && i + 1 < argc) timeMs = std::atof(argv[++i]);
        else files.push_back(argv[i]);
    }
    std::vector<Tri> tris;
    for (const char* f : files) checkFile(f, timeMs, dumpPath ? &tris : nullptr);
    if (dumpPath) {
        FILE* out = std::fopen(dumpPath, "wb");
        if (!out) { std::printf("cannot write %s\n", dumpPath); return 1; }
        std::fwrite(tris.data(), sizeof(Tri), tris.size(), out);
        std::fclose(out);
    }
    if (failures) std::printf("%d problem(s)\n", failures);
    return failures ? 1 : 0;
}
