#pragma once
// Lighter forms of a mesh for where it is seen small. A tree a few hundred units away is a few
// dozen pixels tall, yet its full mesh costs every one of its triangles (shaded, binned and
// rasterised, for the fill and again for the outline hull); a lighter form whose surface lies
// within a fraction of a pixel of the full one looks the same there and costs a fraction of it.
//
// A form is the mesh with its vertices welded by position, simplified (meshoptimizer's edge
// collapse, the open edges kept) until the surface has moved by at most a share of the mesh's size,
// each face then given corners of its own with the face's normal: a flat-shaded mesh stays flat
// shaded, and its outline hull is made from the lighter form like any mesh's. The object pass
// (MeshPass::add) takes, per copy, the lightest form whose move looks no larger than a fraction
// of a pixel from where the viewer stands (kFillDetailPixels, kHullDetailPixels), so that the
// switch from one form to the next is below what a player can see.

#include <vector>

#include "render/Geometry.h"

// The moves the lighter forms may make, as shares of the mesh's size (meshoptimizer's measure),
// each form lighter than the one before: a tier of the fir tree moves by about 0.08, 0.15, 0.3
// and 0.6 units, under a pixel from about 50, 95, 190 and 380 units away at 1280 x 720.
inline constexpr float kDistantFormErrors[] = {0.005f, 0.01f, 0.02f, 0.04f};
// A form is kept only with at most this share of the triangles of the form before it: a form
// that saves less costs a second set of buffers and programs for little.
inline constexpr float kDistantFormGain = 0.8f;
// How far, in pixels on screen, a lighter form's surface may lie from the full one's where the
// pass takes it for the fill, and for the outline hull. The fill's colours show a form's faces,
// whose light follows their turn; of the hull only the rim beyond the fill shows, 4 pixels of
// ink, whose outer edge moves with the form's silhouette and no more.
inline constexpr float kFillDetailPixels = 1.0f;
inline constexpr float kHullDetailPixels = 1.0f;

struct LighterMesh {
    GeometryData data;
    // How far the surface moved, in the mesh's units: what the simplifier measured, or the move
    // it was allowed where that is more.
    float error = 0.0f;
};

// The lighter forms of a mesh, each lighter than the one before; none for a mesh with bones (its
// vertices move apart), with texture coordinates (a weld would tear its seams), whose faces are
// not flat (the weld would give its smooth normals away) or that cannot be lightened.
std::vector<LighterMesh> lighterForms(const GeometryData& data);

// Gives mesh its lighter forms (Geometry::distant, one after the other), made from data, the
// vertices it was made from. Prints nothing.
void attachLighterForms(Geometry& mesh, const GeometryData& data);
