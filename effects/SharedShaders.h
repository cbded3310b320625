#pragma once
// The three programs the whole scene draws with.

#include <memory>

class Shader;

extern std::shared_ptr<Shader> cellShader;   // fill pass of every material of the scene
extern std::shared_ptr<Shader> spriteShader; // HUD sprites (positions already in NDC)
extern std::shared_ptr<Shader> colorShader;  // outline pass

// Builds the three programs; needs the GL context. Before any material, sprite or outline.
void createSharedShaders();
