#pragma once
// One drawable mesh on the GPU with its place in the world, or a grouping node of meshes.
//
// Drawing is two passes: the main pass through the material's program and an optional outline pass
// (a hull of the mesh's back faces pushed outward by a fixed number of pixels and filled with the
// ink colour, through colorShader), both run by a MeshPass, each with the variant of its program
// that fits the material and the mesh (ShaderVariants). Geometries are held through
// std::shared_ptr; parents own their children.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/LampBounds.h"
#include "render/ShaderVariants.h"
#include "render/Skeleton.h"

class Material;
class Frustum;
class Shader;

// CPU-side vertex arrays handed to the full constructor; not kept after the upload.
// The sequences are independent and may differ in length.
struct GeometryData {
    std::vector<glm::vec3> positions;
    std::vector<unsigned> indices;    // triangle list
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;       // may be empty
    std::vector<glm::ivec4> boneIds;  // may be empty
    std::vector<glm::vec4> boneWeights; // present exactly when boneIds is
};

// Vertex attribute locations shared by every mesh program.
enum VertexAttribute : GLuint {
    kPositionAttribute = 0,
    kNormalAttribute = 1,
    kUvAttribute = 2,
    kBoneIdAttribute = 3,
    kBoneWeightAttribute = 4,
    // The direction the outline hull pushes a vertex: the normals of every vertex at the same
    // place, averaged, so that the hull stays closed across the hard edges of low-poly meshes;
    // in w the vertex's mitre (outlineMitre).
    kOutlineNormalAttribute = 5,
};

// How far the outline hull reaches beyond the silhouette, in pixels, near and far alike.
inline constexpr float kOutlineWidthPixels = 4.0f;
// Width of the wireframe view's lines (F3), where the context draws wide lines at all.
inline constexpr float kWireframeLineWidth = 5.0f;

class Geometry {
public:
    bool hasBuffers = false; // false: a grouping node that never touches the GPU
    bool hasBones = false;
    float animationClock = 0.0f; // ms

    GLuint vao = 0;
    GLuint positionBuffer = 0;   // attribute 0
    GLuint indexBuffer = 0;      // element array
    GLuint normalBuffer = 0;     // attribute 1
    GLuint uvBuffer = 0;         // attribute 2; 0 without uvs
    GLuint boneIdBuffer = 0;     // attribute 3; 0 without bones
    GLuint boneWeightBuffer = 0; // attribute 4; 0 without bones
    GLuint outlineNormalBuffer = 0; // attribute 5; 0 where the normals serve (no two vertices share a place)
    unsigned indexCount = 0;
    // Where the triangle list the fill draws with FACE_LIGHT starts in the element buffer, in
    // indices: past the mesh's own list when the mesh has one whose last corners carry the faces'
    // normals (faceCornerTriangles), 0 when it draws its own list.
    unsigned faceCornerStart = 0;
    // Where the outline hull's list starts (hullTriangles), in indices; 0: the mesh's own list.
    unsigned hullStart = 0;

    std::shared_ptr<Material> material;
    glm::mat4 localTransform{1.0f};
    glm::mat4 placement{1.0f}; // in the parent's space; its translation column is the position
    std::vector<std::shared_ptr<Geometry>> children;

    glm::vec3 boundingCenter{0.0f}; // mesh space, without the local translation
    float boundingRadius = 0.0f;
    bool cullable = true;
    LampBounds lampBounds; // what of the mesh the lamp can light; nothing known for skinned meshes
    // Every triangle's three vertex normals are one and the same, but for rounding: its light is
    // the same all over it (false for skinned meshes, whose normals move apart).
    bool flatShaded = false;

    glm::mat4 uprightRotation{1.0f}; // identity, or the quarter turn mapping model +Z to +Y
    glm::mat4 rotation{1.0f};        // the object's own rotation (setRotation)

    BoneNode* rootBone = nullptr; // points into `bones`
    std::map<std::string, BoneNode> bones;
    std::vector<Animation> animations; // only the first is played
    std::vector<glm::mat4> boneTransforms; // by bone index
    // A pose made elsewhere (clips blended by an AnimationBlender) that the skeleton takes instead
    // of playing the first animation; not owned.
    const Animation* poseSource = nullptr;

    // The mesh's lighter form for where it is seen small (render/LevelOfDetail.h), which may have a
    // lighter one again; null when it has none. Shares nothing with this mesh but the material.
    std::shared_ptr<Geometry> distant;
    // How far this form's surface lies from the full mesh's, at most, in mesh units; 0 for a full mesh.
    float detailError = 0.0f;

    // Whether a constructor prints its line: a lighter form is part of the mesh it lightens.
    enum Trace { kPrinted, kQuiet };

    // A grouping node. Prints "Created empty geometry".
    Geometry();
    // A mesh: uploads data, one buffer per attribute. Prints "Set full geometry".
    Geometry(const glm::mat4& localTransform, const GeometryData& data, std::shared_ptr<Material> material,
             Trace trace = kPrinted);
    // Another mesh's vertices again, with a material and a place of its own: the GPU objects of
    // sameMesh (a full geometry without bones) are shared and kept alive, not uploaded anew, so a
    // level with a thousand trees holds one tree's buffers. Its lighter forms are sameMesh's, with
    // this material. Prints "Set full geometry".
    Geometry(std::shared_ptr<const Geometry> sameMesh, std::shared_ptr<Material> material, Trace trace = kPrinted);
    ~Geometry();
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    void setPosition(float x, float y, float z);
    glm::vec3 getPosition() const;
    // rotation = angle (radians) about the normalised axis.
    void setRotation(float angle, const glm::vec3& axis);
    // Resets rotation; upright = true turns model +Z (Z-up authoring) to world +Y.
    void setUpright(bool upright);
    // On this geometry and all its descendants.
    void setCullable(bool flag);
    // On this geometry and all its descendants; null goes back to the first animation.
    void setPoseSource(const Animation* pose);
    void setParentTransform(const glm::mat4& matrix);
    void propagateParentTransform(const glm::mat4& matrix);

    // Top-level draw: drawNode(outline, animate, identity, uprightRotation x rotation, elapsed).
    void draw(bool outline, bool animate, float elapsedMs);
    void drawNode(bool outline, bool animate, const glm::mat4& parent, const glm::mat4& extra, float elapsedMs);

    // The programs this mesh draws with: the variant of its material's program for the material,
    // the bones and the scene's light counts (without the lamps where the lamp cannot light the
    // mesh: lampLit false), and of colorShader for the bones (none without colorShader). Chosen
    // when the mesh is made and again only when one of those changes.
    Shader& fillProgram(bool lampLit = true);
    // Where the triangle list of the fill drawn with fillProgram(lampLit) starts in the element
    // buffer, in bytes: when that program is the cel program's FACE_LIGHT variant, which takes a
    // face's light and normal from its last corner, the list that shares the other corners among
    // faces (fewer vertices to shade); the mesh's own list otherwise.
    GLintptr fillIndexOffset(bool lampLit) const;
    // Where the outline hull's triangle list starts in the element buffer, in bytes.
    GLintptr hullIndexOffset() const { return static_cast<GLintptr>(hullStart * sizeof(unsigned)); }
    Shader* outlineProgram();
    // colorShader's variant that draws the mesh unpushed, for depth alone (none without colorShader).
    Shader* depthProgram();

private:
    // The geometry whose GPU objects these are, when they are shared; null when they are our own.
    std::shared_ptr<const Geometry> meshOwner;

    void uploadIndices(const GeometryData& data, const std::vector<glm::vec3>& outlineNormals);
    bool facesLitOnce() const;
    bool isOutsideCullingFrustum(const glm::mat4& model, const glm::mat4& extra) const;
    bool isWhollyOutsideCullingFrustum(const glm::mat4& model, const glm::mat4& extra) const;

    ChosenProgram chosenFill;
    ChosenProgram chosenUnlitFill;
    ChosenProgram chosenOutline;
    ChosenProgram chosenDepth;
};

// For every vertex, the normalised sum of the normals of all vertices at exactly its position (its
// own normal where that sum vanishes). Empty when no two vertices share a position, or when the
// normals do not cover the positions: the normals themselves then serve.
std::vector<glm::vec3> averagedNormals(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals);

// Whether every triangle's three vertex normals point the same way, but for rounding (the exporters
// write a face's normal at each corner, not always to the same bits); false for no triangles, for
// a normal of no length, or for indices past the normals.
bool facesAreFlat(const std::vector<unsigned>& indices, const std::vector<glm::vec3>& normals);

// How much farther than the outline's width the hull pushes a vertex, so that the face the vertex
// belongs to moves out by the full width although the push follows the averaged normal: 1 / cos of
// the angle between the two, at most 2. The hull's vertex stage takes it from the outline
// attribute's w.
float outlineMitre(const glm::vec3& normal, const glm::vec3& outlineNormal);

// The outline hull's triangles: each corner becomes the first vertex at its place that the hull
// pushes the same way (the same position and averaged normal, bit for bit, and a mitre within a
// thousandth: a push a few thousandths of a pixel apart), so that the hull shades a corner once,
// not once for every face of a hard edge. The triangles as they are without averaged normals (no
// two vertices at one place), or for an index outside the vertices, or a list that is not whole
// triangles.
std::vector<unsigned> hullTriangles(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                                    const std::vector<glm::vec3>& outlineNormals, const std::vector<unsigned>& indices);

// The triangles of a flat-shaded mesh again, for a program that takes a face's normal from its
// last corner (a flat varying): each triangle keeps one of its own corners, whose normal is the
// face's, and puts it last (turning the triangle, not its winding); the other two corners become a
// vertex at the same place (the same position and texture coordinate, bit for bit) that another
// triangle already uses, where there is one. The picture is the same, with fewer distinct
// vertices to shade. The triangles as they are where uvs is shorter than positions but not empty,
// or for an index outside positions, or a list that is not whole triangles.
std::vector<unsigned> faceCornerTriangles(const std::vector<glm::vec3>& positions, const std::vector<glm::vec2>& uvs,
                                          const std::vector<unsigned>& indices);

// Box centred on the origin, 4 vertices per face (24), faces +Z, -Z, +X, -X, +Y, -Y.
GeometryData makeBox(float width, float height, float depth);
// One rectangle facing +Z at z = depth / 2; u = 1 on the right edge, v = 0 on the top edge.
GeometryData makeQuad(float width, float height, float depth);

// The frustum whose planes every later culling test uses (the player camera's view volume).
void setCullingFrustum(std::shared_ptr<Frustum> frustum);
extern std::shared_ptr<Frustum> cullingFrustum;
