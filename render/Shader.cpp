/*
 * Builds GL programs from shader text and feeds their uniforms. A constructor stores two strings
 * and a mode flag, then loadProgram passes each string to compileShader, which uses the flag to
 * tell a file name from GLSL, converts the text for the platform and compiles it. The
 * stage-linking functions reuse that compile step on an existing program. The setters find
 * locations through a cache kept per program, then hand the value on to the variants. Since
 * glUniform* writes to the current program, use() has to come before setUniform.
 */
#include "render/Shader.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "render/Console.h"
#include "render/DataPaths.h"
#include "render/ShaderDialect.h"

// The z is negated and w is 1, so a position with z 0.5 lands at depth -0.5 in clip space.
const std::string defaultVertexSource =
    "#version 330 core\nlayout(location = 0) in vec3 position;\nvoid main() {\n"
    "\tgl_Position = vec4(position.xy, -position.z, 1);\n}";
// Draws red until fragColor is set. The GLSL ES rewrite drops the initialiser, so there the colour
// starts as black.
const std::string defaultFragmentSource =
    "#version 330 core \nuniform vec3 fragColor = vec3(1, 0, 0); \nout vec4 color; \n"
    "void main() {  \n\tcolor = vec4(fragColor, 1); \n}";

// Binary mode keeps the bytes as they are on disk. An empty file gives the same "" as one that
// cannot be opened.
std::string readFile(const std::string& path)
{
    std::ifstream file(dataPath(path), std::ios::binary);
    if (!file)
        return "";
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The flag and both strings must be set before loadProgram runs, because compileShader branches on
// fromSource.
Shader::Shader() : vertexShader(defaultVertexSource), fragmentShader(defaultFragmentSource), fromSource(true)
{
    program = loadProgram();
}

Shader::Shader(const std::string& vertexFile, const std::string& fragmentFile)
    : vertexShader(vertexFile), fragmentShader(fragmentFile), fromSource(false)
{
    program = loadProgram();
}

// GL only marks a program for deletion while it is current, so it is unbound first. This unbinds
// whichever program is current, so a caller drawing with another one has to call use() on it
// again.
Shader::~Shader()
{
    glUseProgram(0);
    glDeleteProgram(program);
}

static std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return "";
    // The length GL reports includes the closing null: a log of 10 characters gives 11. The
    // returned string is built up to that null.
    std::vector<char> buffer(static_cast<size_t>(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, buffer.data());
    else
        glGetShaderInfoLog(object, length, nullptr, buffer.data());
    return std::string(buffer.data());
}

bool Shader::compileShader(GLenum type, GLuint* handle, const std::string& text)
{
    std::string source;
    if (fromSource) {
        source = text;
    } else {
        const std::string path = dataPath(kShaderDirectory + text);
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::cout << "Couldn't open shader file: " << path << std::endl;
            fatalExit();
        }
        std::stringstream content;
        content << file.rdbuf();
        source = content.str();
    }

    *handle = glCreateShader(type);
    if (*handle == 0) {
        std::cout << "Failed to create " << static_cast<unsigned>(type) << std::endl;
        fatalExit();
    }
    // The converted text needs a name of its own: sourcePointer points into it until
    // glShaderSource has copied it. The null length argument tells GL to read up to the
    // terminating null.
    const std::string compiled = inPlatformDialect(source);
    const char* sourcePointer = compiled.c_str();
    glShaderSource(*handle, 1, &sourcePointer, nullptr);
    glCompileShader(*handle);

    GLint status = GL_FALSE;
    glGetShaderiv(*handle, GL_COMPILE_STATUS, &status);
    if (status != GL_FALSE && glIsShader(*handle))
        return true;

    // The log belongs to the shader object, so it is copied out before the object is deleted.
    const std::string log = infoLog(*handle, false);
    std::cout << "Failed to compile shader: " << text << std::endl;
    std::cout << log << std::endl;
    glDeleteShader(*handle);
    fatalExit();
}

GLuint Shader::loadProgram()
{
    GLuint vertex = 0;
    GLuint fragment = 0;
    const bool hasVertex = compileShader(GL_VERTEX_SHADER, &vertex, vertexShader);
    const bool hasFragment = compileShader(GL_FRAGMENT_SHADER, &fragment, fragmentShader);
    if (!hasVertex && !hasFragment) {
        std::cout << "Shader must contain at least a vertex and fragment shader" << std::endl;
        fatalExit();
    }

    const GLuint linked = glCreateProgram();
    if (hasVertex)
        glAttachShader(linked, vertex);
    if (hasFragment)
        glAttachShader(linked, fragment);
    glLinkProgram(linked);

    GLint status = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status == GL_FALSE) {
        const std::string log = infoLog(linked, true);
        std::cout << "Failed to link shader program:" << std::endl;
        std::cout << log << std::endl;
        glDeleteProgram(linked);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        fatalExit();
    }
    // Detaching lets the deletes below take effect at once. It also leaves the program with no
    // stages, so a later linkStageSources links only the new ones and not this pair beside them.
    glDetachShader(linked, vertex);
    glDetachShader(linked, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return linked;
}

// A missing name is cached as -1 too, so the driver is asked once per name. Relinking does not
// clear the cache, so stages should be linked before the first uniform is set.
GLint Shader::getUniformLocation(const std::string& name)
{
    const auto cached = uniformLocations.find(name);
    if (cached != uniformLocations.end())
        return cached->second;
    const GLint location = glGetUniformLocation(program, name.c_str());
    uniformLocations.emplace(name, location);
    return location;
}

// The same name can have a different location in each program, so each variant is asked through
// its own cache. Only direct variants are visited, not variants of variants.
template <typename Apply>
void Shader::forEachVariant(const std::string& name, Apply apply)
{
    for (const auto& entry : variants) {
        Shader& variant = *entry.second;
        const GLint location = variant.getUniformLocation(name);
        if (location != -1)
            apply(variant.program, location);
    }
}

// The variants are not current: they are set through glProgramUniform*.
void Shader::setUniform(const std::string& name, int value)
{
    const GLint location = getUniformLocation(name);
    // A location of -1 means this program does not use the name. The variants are still tried,
    // since one of them may.
    if (location != -1)
        glUniform1i(location, value);
    forEachVariant(name, [&](GLuint other, GLint at) { glProgramUniform1i(other, at, value); });
}

void Shader::setUniform(const std::string& name, float value)
{
    const GLint location = getUniformLocation(name);
    if (location != -1)
        glUniform1f(location, value);
    forEachVariant(name, [&](GLuint other, GLint at) { glProgramUniform1f(other, at, value); });
}

void Shader::setUniform(const std::string& name, const glm::vec3& value)
{
    const GLint location = getUniformLocation(name);
    if (location != -1)
        glUniform3f(location, value.x, value.y, value.z);
    forEachVariant(name, [&](GLuint other, GLint at) { glProgramUniform3f(other, at, value.x, value.y, value.z); });
}

void Shader::setUniform(const std::string& name, const glm::mat4& value)
{
    const GLint location = getUniformLocation(name);
    // glm stores matrices by column, as GL expects, so no transpose is asked for.
    if (location != -1)
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    forEachVariant(name, [&](GLuint other, GLint at) {
        glProgramUniformMatrix4fv(other, at, 1, GL_FALSE, glm::value_ptr(value));
    });
}

void Shader::setUniform(const std::string& name, const glm::mat4* values, std::size_t count)
{
    // Returns before values[0] is touched, so values may be null when count is 0. Otherwise the
    // matrices must lie one after another: a count of 3 reads 48 floats.
    if (count == 0)
        return;
    const auto n = static_cast<GLsizei>(count);
    const GLint location = getUniformLocation(name);
    if (location != -1)
        glUniformMatrix4fv(location, n, GL_FALSE, glm::value_ptr(values[0]));
    forEachVariant(name, [&](GLuint other, GLint at) {
        glProgramUniformMatrix4fv(other, at, n, GL_FALSE, glm::value_ptr(values[0]));
    });
}

void Shader::use() const
{
    glUseProgram(program);
}

// The stages stay attached after the link; detaching and deleting them is left to the caller.
void linkAttachedStages(Shader& shader)
{
    glLinkProgram(shader.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::cout << "Failed to link shader program:" << std::endl << infoLog(shader.program, true) << std::endl;
        fatalExit();
    }
}

// The shader must be in source mode, or compileShader would take each GLSL text for a file name.
// The handles are collected because the stages have to stay attached until the link is done.
void linkStageSources(Shader& shader, const std::vector<std::pair<GLenum, std::string>>& stages)
{
    std::vector<GLuint> handles;
    for (const auto& [type, source] : stages) {
        GLuint handle = 0;
        shader.compileShader(type, &handle, source);
        glAttachShader(shader.program, handle);
        handles.push_back(handle);
    }
    linkAttachedStages(shader);
    // The program keeps its code; the stage objects are no longer needed.
    for (GLuint handle : handles) {
        glDetachShader(shader.program, handle);
        glDeleteShader(handle);
    }
}
