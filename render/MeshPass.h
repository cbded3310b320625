#pragma once
// The meshes of one object pass, drawn every fill first and every outline after.
//
// An outline is the mesh's enlarged back faces as 5-pixel lines, of which only what sticks out
// beside the fills shows. Drawn before each fill, as a mesh at a time would, most of those wide
// lines are shaded and then painted over; drawn after all the fills, nearly all of them fail the
// depth test before they are shaded. The picture is the same but for a few pixels where a line
// and a fill meet at equal depth.
//
// Geometry::draw adds its meshes while a pass is open; outside one it makes a pass of its own
// tree and draws it at once. A geometry added to a pass must live until the pass ends (the game's
// objects leave the scene only at the next object pass).

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>

class Geometry;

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
    // Keeps the mesh, its model matrix and, for a skinned mesh, its pose as it is now.
    void add(Geometry& geometry, const glm::mat4& model, bool outline);
    // Draws what was added, fills first, then outlines (none in wireframe mode), and empties the
    // pass. The GL state afterwards is that of a fill: culling as the flags say, polygon mode
    // GL_FILL unless in wireframe mode, line width 5.
    void end();

private:
    struct Mesh {
        Geometry* geometry = nullptr;
        glm::mat4 model{1.0f};
        bool outline = false;
        std::size_t firstBone = 0;
        std::size_t boneCount = 0;
    };

    void drawFills();
    void drawOutlines();
    void setFillState() const;

    std::vector<Mesh> meshes;
    std::vector<glm::mat4> poses; // the bone matrices of the skinned meshes, one after the other
    bool open = false;
};

// The object pass of the frame.
extern MeshPass meshPass;
