#pragma once
// Helpers shared by the rendering tests: programs from inline GLSL, DDS files written byte by
// byte, and a count of the primitives the GL actually processed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include "render/Shader.h"

// A default Shader relinked with the given stages (source text).
std::shared_ptr<Shader> programFromSource(const std::string& vertexSource, const std::string& fragmentSource);

glm::mat4 readUniformMat4(const Shader& shader, const char* name);
glm::vec3 readUniformVec3(const Shader& shader, const char* name);
float readUniformFloat(const Shader& shader, const char* name);
int readUniformInt(const Shader& shader, const char* name);

struct DdsFile {
    std::string magic = "DDS ";
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t linearSize = 8;
    std::string fourCc = "DXT1";
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(8, 0);
    bool headerComplete = true; // false: the file ends in the middle of the header
};
// Writes the file; returns its path (under the temporary directory).
std::string writeDds(const std::string& name, const DdsFile& file);

// One DXT1 block of a single colour (RGB 5:6:5).
std::vector<std::uint8_t> solidDxt1Block(std::uint16_t color565);

// Counts GL_PRIMITIVES_GENERATED between construction and count().
class PrimitiveCounter {
public:
    PrimitiveCounter();
    ~PrimitiveCounter();
    PrimitiveCounter(const PrimitiveCounter&) = delete;
    PrimitiveCounter& operator=(const PrimitiveCounter&) = delete;
    GLuint count();

private:
    GLuint query = 0;
    bool running = true;
};

std::string pictureDirectory(); // where picture tests leave their PNGs
