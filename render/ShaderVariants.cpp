/*
 * Builds specialised copies of a mesh program by putting #define lines into its stage sources.
 * ChosenProgram::choose asks programVariant only when the base or the key changes. programVariant
 * turns the key into define text, looks that text up in the base's variants and, if it is new,
 * links a program and copies the base's uniform values into it. Once stored in that map, the
 * variant also receives the uniforms set on the base.
 */
#include "render/ShaderVariants.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <GL/glew.h>

#include "render/Shader.h"

LightCounts sceneLights;

namespace {

// The type decides which getter and setter match; 16 floats hold the largest case, a 4x4 matrix. A
// type not listed here is not copied and keeps its initial value.
void copyUniform(GLuint from, GLint source, GLuint to, GLint target, GLenum type)
{
    GLfloat floats[16] = {};
    GLint ints[4] = {};
    switch (type) {
    case GL_FLOAT: glGetUniformfv(from, source, floats); glProgramUniform1fv(to, target, 1, floats); break;
    case GL_FLOAT_VEC2: glGetUniformfv(from, source, floats); glProgramUniform2fv(to, target, 1, floats); break;
    case GL_FLOAT_VEC3: glGetUniformfv(from, source, floats); glProgramUniform3fv(to, target, 1, floats); break;
    case GL_FLOAT_VEC4: glGetUniformfv(from, source, floats); glProgramUniform4fv(to, target, 1, floats); break;
    case GL_FLOAT_MAT3:
        glGetUniformfv(from, source, floats);
        glProgramUniformMatrix3fv(to, target, 1, GL_FALSE, floats);
        break;
    case GL_FLOAT_MAT4:
        glGetUniformfv(from, source, floats);
        glProgramUniformMatrix4fv(to, target, 1, GL_FALSE, floats);
        break;
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D: glGetUniformiv(from, source, ints); glProgramUniform1iv(to, target, 1, ints); break;
    default: break;
    }
}

// A variant built after uniforms were set on its base (a light count changed during play, a
// texture arrived late) would otherwise draw with zeros until the next per-frame upload.
void copyUniformValues(GLuint from, GLuint to)
{
    GLint count = 0;
    // The variant's uniforms are walked, not the base's, since one that the defines removed needs
    // no value.
    glGetProgramiv(to, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = "";
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(to, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        std::string base(name, static_cast<std::size_t>(length));
        // GL reports an array by its first element: "a[0]" with size 3 becomes "a", then "a[0]",
        // "a[1]" and "a[2]" below. With size 1 the bare name also finds element 0.
        if (const auto bracket = base.find('['); bracket != std::string::npos)
            base.resize(bracket);
        for (GLint element = 0; element < size; ++element) {
            const std::string elementName = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
            const GLint source = glGetUniformLocation(from, elementName.c_str());
            const GLint target = glGetUniformLocation(to, elementName.c_str());
            if (source != -1 && target != -1)
                copyUniform(from, source, to, target, type);
        }
    }
}

} // namespace

// The text is also the key of the variants map, so the order of these lines must stay fixed.
// noTexture with suns 1 and lamps 0 gives NO_TEXTURE, DL_COUNT 1 and PL_COUNT 0; a count of 0 is
// still a define, only a negative one is left out.
std::string variantDefines(const VariantKey& key)
{
    std::string defines;
    if (key.noTexture)
        defines += "#define NO_TEXTURE\n";
    if (key.noHighlight)
        defines += "#define NO_HIGHLIGHT\n";
    if (key.noSkinning)
        defines += "#define NO_SKINNING\n";
    if (key.depthOnly)
        defines += "#define DEPTH_ONLY\n";
    if (key.suns >= 0)
        defines += "#define DL_COUNT " + std::to_string(key.suns) + "\n";
    if (key.lamps >= 0)
        defines += "#define PL_COUNT " + std::to_string(key.lamps) + "\n";
    if (key.faceLight)
        defines += "#define FACE_LIGHT\n";
    return defines;
}

std::string withDefines(const std::string& source, const std::string& defines)
{
    if (defines.empty())
        return source;
    // GLSL wants #version ahead of other code, so the defines cannot simply go in front. rfind
    // from position 0 tests only the very start of the text.
    std::size_t version = source.rfind("#version", 0);
    if (version == std::string::npos) {
        version = source.find("\n#version");
        if (version == std::string::npos)
            return defines + source;
        ++version;
    }
    const std::size_t lineEnd = source.find('\n', version);
    if (lineEnd == std::string::npos)
        return source + "\n" + defines;
    // The driver's messages keep the file's line numbers.
    const long nextLine = 2 + static_cast<long>(std::count(source.begin(), source.begin() + static_cast<long>(lineEnd), '\n'));
    return source.substr(0, lineEnd + 1) + defines + "#line " + std::to_string(nextLine) + "\n" +
           source.substr(lineEnd + 1);
}

std::shared_ptr<Shader> programVariant(const std::shared_ptr<Shader>& base, const VariantKey& key)
{
    if (!base || base->variantSources.empty())
        return base;
    const std::string defines = variantDefines(key);
    if (defines.empty())
        return base;
    if (const auto built = base->variants.find(defines); built != base->variants.end())
        return built->second;

    std::vector<std::pair<GLenum, std::string>> stages;
    for (const auto& [type, source] : base->variantSources)
        stages.emplace_back(type, withDefines(source, defines));
    auto variant = std::make_shared<Shader>();
    linkStageSources(*variant, stages);
    // Copied after the link, which would reset the values, and before the variant is stored, from
    // when on setUniform keeps it up to date.
    copyUniformValues(base->program, variant->program);
    base->variants.emplace(defines, variant);
    return variant;
}

Shader& ChosenProgram::choose(const std::shared_ptr<Shader>& newBase, const VariantKey& newKey)
{
    // The first call has no program yet. newBase must not be null, because programVariant hands a
    // null base back and the result is dereferenced.
    if (!program || newBase != base || !(newKey == key)) {
        base = newBase;
        key = newKey;
        program = programVariant(base, key);
    }
    return *program;
}
