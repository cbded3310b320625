#pragma once
// The benchmark's yardstick: a fixed, plain drawing of a scene of the same shape as a game frame,
// independent of the game's renderer, so that the game's rendering can get faster against it.
// 165 boxes (one of them a 100 x 3 x 100 ground slab like the tile under the player, the others
// 3-unit crates in rows from 40 to 220 units away, spread over the view) and 10 spheres of 1,984
// triangles, all drawn with programs of its own: one Lambert fill each, then each one's outline
// (the back faces of the mesh enlarged by 5 percent, as 5-pixel lines); plus 10,000 snow particles
// run through the snow's update and render programs, seen from where the player camera stands at
// the start of the game.
//
// It lives in a second window of the same size whose context shares the game's GL objects, so
// that its frames can be interleaved with the game's and both are measured under the same load.
// Each of its frames makes its own context current and gives the game's back when done.

#include <memory>
#include <string>

struct GLFWwindow;
struct ReferenceSceneObjects;

inline constexpr int kReferenceBoxes = 165;
inline constexpr int kReferenceMeshes = 10;
inline constexpr int kReferenceParticles = 10000;

class ReferenceScene {
public:
    ReferenceScene();
    ~ReferenceScene();
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    // Opens the window beside game (same size as appContext) and builds the scene. False when
    // the window cannot be made or its programs do not build (after printing why).
    bool open(GLFWwindow* game);
    // One frame of frameTimeMs, timed through the frame profile (FramePhase Input, SetUp,
    // Objects, Particles, Swap). Writes the picture to screenshotPath when not empty (that
    // extra read-back pass is not timed).
    void drawFrame(float frameTimeMs, const std::string& screenshotPath = "");
    // Releases the scene and the window, with the game's context current again afterwards.
    void close();

    bool isOpen() const { return window != nullptr; }
    double meanParticles() const { return frames > 0 ? particleSum / frames : 0.0; }

    // The triangle count of the reference spheres.
    static int meshTriangles();

private:
    GLFWwindow* window = nullptr;
    GLFWwindow* gameWindow = nullptr;
    std::unique_ptr<ReferenceSceneObjects> objects;
    double particleSum = 0.0;
    long frames = 0;
};
