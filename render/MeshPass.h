#pragma once
// The meshes of one object pass, drawn every fill first and every outline after.
//
// An outline is the mesh's hull: its back faces, each vertex pushed outward on screen by
// kOutlineWidthPixels along its (averaged) normal, filled with the ink colour. Only the rim that
// sticks out beside the fills shows. Drawn before each fill, as a mesh at a time would, the whole
// hull is shaded and then painted over by the fill in front of it; drawn after all the fills,
// nearly all of it fails the depth test before it is shaded, and only the rim costs. The picture
// is the same either way but for pixels where a rim and a fill meet at equal depth. The hull is
// made of triangles, so it looks the same on every driver; no line wider than one pixel is drawn
// outside the wireframe view.
//
// The fill and the hull each draw the list of the mesh's triangles that costs them least
// (Geometry::fillIndexOffset, Geometry::hullIndexOffset): the same triangles, with corners shared
// where the picture allows.
//
// Copies of one mesh (the level's trees share their meshes) that draw alike, with the same
// program variant and a material that sets the same uniforms, are drawn as one instanced draw for
// the fills and one for the hulls, each copy placed by its row of an instance table: the GL's cost
// per draw is paid once for all of them. The draw goes where its nearest copy is in the nearest-
// first order, its copies nearest first inside it; skinned meshes are drawn one at a time.
//
// Geometry::draw adds its meshes while a pass is open; outside one it makes a pass of its own
// tree and draws it at once. A geometry added to a pass must live until the pass ends (the game's
// objects leave the scene only at the next object pass).

#include <cstddef>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/LampBounds.h"

class Geometry;
class Shader;

// The debug switches the mesh draw obeys; the frame pass fills them from the application's flags
// before anything is drawn.
struct DrawFlags {
    bool wireframe = false; // fills drawn with the polygon mode set by the debug key, no outlines
    bool backfaceCulling = true;
    bool frustumCulling = true;
};
extern DrawFlags drawFlags;

class MeshPass {
public:
    bool isOpen() const { return open; }
    void begin();
    // The eye of the frame: from then on each pass draws its meshes nearest first, so that the
    // depth test turns away the hidden parts of the farther ones before they are shaded.
    void setViewer(const glm::vec3& eye);
    // The lens of the frame: how many pixels on screen a unit spans one unit in front of the
    // viewer (half the viewport's height over the tangent of half the vertical field of view).
    // From then on each mesh with lighter forms is drawn in the lightest that looks the same
    // from the viewer (render/LevelOfDetail.h); without a lens, every mesh in full.
    void setLens(float pixelsPerUnit);
    // Whether each pass flushes after its fills and again after its hulls. A software driver
    // (llvmpipe) starts rasterising what was submitted only at a flush; flushed there, its
    // rasteriser threads work on the fills while this thread submits the hulls and the rest of
    // the frame, instead of all of it waiting for the swap. Worth it for the frame's large pass,
    // not for the small passes of a single mesh.
    void setFlushes(bool on) { flushes = on; }
    // The lamp of the frame: from then on a mesh it cannot light (LampBounds) is drawn with the
    // variant of its program that leaves the lamp out. Without it every mesh takes the lamp.
    void setLamp(const LampReach& lamp);
    // Keeps the mesh (or its lighter form, see setLens), its model matrix and, for a skinned mesh,
    // its pose as it is now.
    void add(Geometry& geometry, const glm::mat4& model, bool outline);
    // The form of geometry for a copy at model: the lightest whose surface lies within pixels of
    // the full mesh's on screen, seen from the viewer. add takes one for the fill
    // (kFillDetailPixels) and one for the hull (kHullDetailPixels).
    Geometry& formFor(Geometry& geometry, const glm::mat4& model, float pixels) const;
    // Draws what was added, fills first, then outlines (none in wireframe mode), and empties the
    // pass. The GL state afterwards is that of a fill: culling as the flags say, polygon mode
    // GL_FILL unless in wireframe mode, no polygon offset; the line width is 1, or
    // kWireframeLineWidth in wireframe mode where the context draws wide lines.
    void end();
    // The draws the last end() made, fills and outlines together.
    std::size_t drawCount() const { return draws; }
    // Draws what was added so far into the depth buffer alone, each mesh with its depth program
    // (Geometry::depthProgram), whose depth equals its fill's, and keeps it for end(): a
    // see-through mesh that shows only its nearest surface is drawn so, and posed once. The GL
    // state afterwards is that of a fill, as after end().
    void drawDepth();

private:
    struct Mesh {
        Geometry* geometry = nullptr; // the form the fill draws
        Geometry* hull = nullptr;     // the form the outline hull draws
        glm::mat4 model{1.0f};
        glm::mat3 normalMatrix{1.0f};
        bool outline = false;
        bool lampLit = true;
        std::size_t firstBone = 0;
        std::size_t boneCount = 0;
        float distance = 0.0f; // squared, from the viewer
    };
    // Meshes drawn by one draw: order[first] to order[first + count - 1], nearest first; with more
    // than one, placed by the instance table's rows from firstInstance on.
    struct Batch {
        std::size_t first = 0;
        std::size_t count = 0;
        int firstInstance = -1;
    };

    void sortNearestFirst();
    bool drawTogether(const Mesh& a, const Mesh& b) const;
    void gatherBatches();
    void uploadInstances();
    void placeMeshes(Shader& program, const Batch& batch) const;
    void placeMesh(Shader& program, const Mesh& mesh) const;
    void drawBatch(const Batch& batch, bool fill) const;
    void drawFills();
    void drawOutlines();
    void setFillState() const;
    void setLineWidth();

    std::vector<Mesh> meshes;
    std::vector<glm::mat4> poses; // the bone matrices of the skinned meshes, one after the other
    std::vector<std::size_t> order; // indices into meshes, batch after batch
    std::vector<Batch> batches;
    std::vector<std::size_t> batchOf; // by mesh
    unsigned instanceBuffer = 0; // the pass's instance table, while the pass draws
    mutable std::size_t draws = 0;
    bool open = false;
    bool hasViewer = false;
    glm::vec3 viewer{0.0f};
    bool hasLamp = false;
    LampReach lamp;
    bool flushes = false;
    float lens = 0.0f; // pixels per unit at one unit's distance; 0: no lens, every mesh in full
};

// Whether the current context draws lines wider than one pixel: a forward-compatible core
// context refuses them, and some drivers cap them at one pixel.
bool contextDrawsWideLines();

// The object pass of the frame.
extern MeshPass meshPass;
