#pragma once
// The sky dome and the water: one triangle over the screen at the far plane, drawn after the
// scene's solid objects, so that only the pixels nothing covers are shaded (the sky costs about
// what the clear does). Its colours come from the level's look and its sun.

#include <memory>

#include <GL/glew.h>

#include "render/LevelLook.h"

class Camera;
class DirectionalLight;
class Shader;

class Sky {
public:
    // Builds the program ("assets/shader/sky.vert" and "sky.frag", fatal when they do not build,
    // like every program); needs the GL context.
    Sky();
    ~Sky();
    Sky(const Sky&) = delete;
    Sky& operator=(const Sky&) = delete;

    // Paints every pixel still at the far plane; the water's ripples move by elapsedMs (0 holds
    // them, as a pause does). Leaves the depth test as the scene has it (GL_LESS), depth
    // writes on.
    void draw(const Camera& camera, const LevelLook& look, const DirectionalLight& sun, float elapsedMs);

private:
    std::shared_ptr<Shader> shader_;
    GLuint vertexArray_ = 0; // empty: the triangle's corners come from the vertex index
    float timeMs_ = 0.0f;
};
