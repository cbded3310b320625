#pragma once
// One linked GL program with a cache of uniform locations.
//
// Two ways to build one: from two files under "assets/shader/" (file mode), or the default
// constructor, which links the built-in pair from memory (source mode) so that callers can
// compile their own stages with compileShader and relink the same program object.
// Every failure while building a program is fatal: message, console pause, exit status 1.

#include <string>
#include <unordered_map>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

extern const std::string defaultVertexSource;
extern const std::string defaultFragmentSource;

inline constexpr const char* kShaderDirectory = "assets/shader/";

class Shader {
public:
    GLuint program = 0;
    std::string vertexShader;
    std::string fragmentShader;
    bool fromSource = false;
    std::unordered_map<std::string, GLint> uniformLocations;

    Shader();
    Shader(const std::string& vertexFile, const std::string& fragmentFile);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // text is a file name under "assets/shader/" in file mode and GLSL in source mode.
    // Returns true; on failure it does not return.
    bool compileShader(GLenum type, GLuint* handle, const std::string& text);
    GLint getUniformLocation(const std::string& name);

    void setUniform(const std::string& name, int value);
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, const glm::vec3& value);
    void setUniform(const std::string& name, const glm::mat4& value);

    void use() const;

private:
    GLuint loadProgram();
};

// The whole file at path (no prefix added), or "" when it cannot be opened.
std::string readFile(const std::string& path);
