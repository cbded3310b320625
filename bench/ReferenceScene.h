#pragma once
// The benchmark's yardstick: a scene of the same shape as a game frame, drawn with the same
// programs and the same draw code, without any game logic. 165 boxes (one of them a 100 x 3 x 100
// ground slab like the tile under the player, the others 4-unit crates spread over the view) and
// 10 spheres of 1,984 triangles, each drawn with the outline pass and the cel fill, plus 10,000
// snow particles run through the snow's update and render programs, seen through a camera placed
// as the player camera at the start of the game.

#include <string>

struct ReferenceResult {
    bool ok = false;
    std::string renderer; // GL_RENDERER of the context it ran in
    int width = 0;
    int height = 0;
    double meanParticles = 0.0; // particles drawn per frame, on average
};

inline constexpr int kReferenceBoxes = 165;
inline constexpr int kReferenceMeshes = 10;
inline constexpr int kReferenceParticles = 10000;

// Opens a window of the size in appContext (whose settings must be loaded; the game's window must
// be closed), builds the scene, draws `frames` frames of frameTimeMs each, timing every pass
// through the frame profile (FramePhase SetUp, Objects, Particles, Input, Swap), then releases
// everything and closes the window system. Writes one picture to screenshotPath when not empty.
ReferenceResult runReferenceScene(int frames, float frameTimeMs, const std::string& screenshotPath);

// The triangle count of the reference spheres.
int referenceMeshTriangles();
