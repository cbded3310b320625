#pragma once
// The three programs the whole scene draws with.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>

class Shader;

extern std::shared_ptr<Shader> cellShader;   // fill pass of every material of the scene
extern std::shared_ptr<Shader> spriteShader; // HUD sprites (positions already in NDC)
extern std::shared_ptr<Shader> colorShader;  // outline pass

// Builds the three programs; needs the GL context. Before any material, sprite or outline.
void createSharedShaders();

// Replaces the code of a default (source-mode) Shader with stages read from files (full paths,
// e.g. "assets/shader/cellShader.vert"), attached in the order given, and relinks the same
// program object. A failed link is fatal, like any other program that cannot be built.
void linkStagesFromFiles(Shader& shader, const std::vector<std::pair<GLenum, std::string>>& stages);
