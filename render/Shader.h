#pragma once
// One linked GL program with a cache of uniform locations.
//
// Two ways to build one: from two files under "assets/shader/" (file mode), or the default
// constructor, which links the built-in pair from memory (source mode) so that callers can
// compile their own stages with compileShader and relink the same program object.
// Every failure while building a program is fatal: message, console pause, exit status 1.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // The stages (type, GLSL text) this program can be rebuilt from in variants (ShaderVariants);
    // empty for a program built only as it is.
    std::vector<std::pair<GLenum, std::string>> variantSources;
    // The variants built so far, by their #define lines. Every uniform set on this program is set
    // on them as well, so that the per-frame camera and light uploads reach whichever one a mesh
    // draws with; the per-draw uniforms go to the variant itself.
    std::map<std::string, std::shared_ptr<Shader>> variants;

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
    // count matrices into the uniform array name, from its first element; those past the array's
    // end are ignored, as GL ignores them.
    void setUniform(const std::string& name, const glm::mat4* values, std::size_t count);

    void use() const;

private:
    GLuint loadProgram();
    // apply(program, location) for every variant that has the uniform name.
    template <typename Apply>
    void forEachVariant(const std::string& name, Apply apply);
};

// The whole file at path (no prefix added), or "" when it cannot be opened.
std::string readFile(const std::string& path);

// Replaces the code of a source-mode Shader (the default constructor's) with the given stages
// (type, GLSL text), attached in that order, and relinks the same program object. A stage that
// does not compile or a failed link is fatal, as for any program that cannot be built.
void linkStageSources(Shader& shader, const std::vector<std::pair<GLenum, std::string>>& stages);

// Links shader.program from the stages attached to it; a program that does not link ends the start
// with "Failed to link shader program:" and the driver's log, as a stage that does not compile does.
void linkAttachedStages(Shader& shader);
