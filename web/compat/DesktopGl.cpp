// The desktop GL calls the game makes that WebGL 2 lacks, in the nearest WebGL terms.
#include <GL/glew.h>

#include <sys/prctl.h>

#include <set>

// Emscripten's own GL functions under a second name, for the wrappers below that take the first.
extern "C" {
void emscripten_glGetUniformfv(GLuint program, GLint location, GLfloat* params);
void emscripten_glGetUniformiv(GLuint program, GLint location, GLint* params);
void emscripten_glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                       GLsizei height, GLint border, GLsizei imageSize, const void* data);
void emscripten_glGenerateMipmap(GLenum target);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glDeleteTextures(GLsizei n, const GLuint* textures);
void emscripten_glEnable(GLenum capability);
void emscripten_glGetIntegerv(GLenum pname, GLint* data);
void emscripten_glDisable(GLenum capability);
}

namespace {

// The textures whose levels came compressed: WebGL cannot build mipmaps for those.
std::set<GLuint>& compressedTextures()
{
    static std::set<GLuint> textures;
    return textures;
}

GLuint boundTexture2D()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}

// glProgramUniform* set a uniform of a program that need not be in use: the program is put in
// use for the call and the one that was is put back.
class ProgramInUse {
public:
    explicit ProgramInUse(GLuint program)
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous_);
        if (static_cast<GLuint>(previous_) != program)
            glUseProgram(program);
        changed_ = static_cast<GLuint>(previous_) != program;
    }
    ~ProgramInUse()
    {
        if (changed_)
            glUseProgram(static_cast<GLuint>(previous_));
    }
    ProgramInUse(const ProgramInUse&) = delete;
    ProgramInUse& operator=(const ProgramInUse&) = delete;

private:
    GLint previous_ = 0;
    bool changed_ = false;
};

// Capabilities desktop GL has and WebGL does not (a point's size always comes from gl_PointSize
// there; no debug output): switching them is a no-op rather than an error each frame.
bool desktopOnly(GLenum capability)
{
    return capability == GL_PROGRAM_POINT_SIZE || capability == GL_DEBUG_OUTPUT ||
           capability == GL_DEBUG_OUTPUT_SYNCHRONOUS;
}

} // namespace

extern "C" {

void glProgramUniform1i(GLuint program, GLint location, GLint v0)
{
    ProgramInUse use(program);
    glUniform1i(location, v0);
}

void glProgramUniform1iv(GLuint program, GLint location, GLsizei count, const GLint* value)
{
    ProgramInUse use(program);
    glUniform1iv(location, count, value);
}

void glProgramUniform1f(GLuint program, GLint location, GLfloat v0)
{
    ProgramInUse use(program);
    glUniform1f(location, v0);
}

void glProgramUniform1fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    ProgramInUse use(program);
    glUniform1fv(location, count, value);
}

void glProgramUniform2fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    ProgramInUse use(program);
    glUniform2fv(location, count, value);
}

void glProgramUniform3f(GLuint program, GLint location, GLfloat v0, GLfloat v1, GLfloat v2)
{
    ProgramInUse use(program);
    glUniform3f(location, v0, v1, v2);
}

void glProgramUniform3fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    ProgramInUse use(program);
    glUniform3fv(location, count, value);
}

void glProgramUniform4fv(GLuint program, GLint location, GLsizei count, const GLfloat* value)
{
    ProgramInUse use(program);
    glUniform4fv(location, count, value);
}

void glProgramUniformMatrix3fv(GLuint program, GLint location, GLsizei count, GLboolean transpose,
                               const GLfloat* value)
{
    ProgramInUse use(program);
    glUniformMatrix3fv(location, count, transpose, value);
}

void glProgramUniformMatrix4fv(GLuint program, GLint location, GLsizei count, GLboolean transpose,
                               const GLfloat* value)
{
    ProgramInUse use(program);
    glUniformMatrix4fv(location, count, transpose, value);
}

// WebGL draws filled polygons only: the wireframe view is not there in the browser.
void glPolygonMode(GLenum, GLenum) {}

// WebGL has no buffer clears. Only a snow whose count is read a frame late clears its buffer, and
// in the browser the snow knows its count (no geometry stage), so nothing calls this there.
void glClearBufferSubData(GLenum, GLenum, GLintptr, GLsizeiptr, GLenum, GLenum, const void*) {}

// WebGL takes a point's size from gl_PointSize alone.
void glPointSize(GLfloat) {}

// WebGL keeps only the unsigned form.
void glGetQueryObjectiv(GLuint id, GLenum pname, GLint* params)
{
    GLuint value = 0;
    glGetQueryObjectuiv(id, pname, &value);
    *params = static_cast<GLint>(value);
}

// WebGL cannot read a texture's levels back: a width of 0 tells the caller there is nothing to
// read, so the texture's mip levels are not kept between starts in the browser.
void glGetTexLevelParameteriv(GLenum, GLint, GLenum, GLint* params)
{
    *params = 0;
}

void glGetCompressedTexImage(GLenum, GLint, void*) {}

// Emscripten reads a uniform through the program in use, whatever program is named.
void glGetUniformfv(GLuint program, GLint location, GLfloat* params)
{
    ProgramInUse use(program);
    emscripten_glGetUniformfv(program, location, params);
}

void glGetUniformiv(GLuint program, GLint location, GLint* params)
{
    ProgramInUse use(program);
    emscripten_glGetUniformiv(program, location, params);
}

void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data)
{
    if (target == GL_TEXTURE_2D)
        compressedTextures().insert(boundTexture2D());
    emscripten_glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

// Desktop GL takes GL_RED as an internal format and picks the size; WebGL 2 wants it named.
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels)
{
    if (internalformat == GL_RED && type == GL_UNSIGNED_BYTE)
        internalformat = GL_R8;
    else if (internalformat == GL_RG && type == GL_UNSIGNED_BYTE)
        internalformat = GL_RG8;
    emscripten_glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

// Desktop GL builds the smaller levels of a compressed texture; WebGL refuses. Such a texture
// keeps its one level, and is complete with it under any filter.
void glGenerateMipmap(GLenum target)
{
    if (target == GL_TEXTURE_2D && compressedTextures().count(boundTexture2D()) != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return;
    }
    emscripten_glGenerateMipmap(target);
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i)
        compressedTextures().erase(textures[i]);
    emscripten_glDeleteTextures(n, textures);
}

void glEnable(GLenum capability)
{
    if (!desktopOnly(capability))
        emscripten_glEnable(capability);
}

void glDisable(GLenum capability)
{
    if (!desktopOnly(capability))
        emscripten_glDisable(capability);
}

// WebGL has no context flags (a WebGL context is neither a debug nor a forward-compatible one).
void glGetIntegerv(GLenum pname, GLint* data)
{
    if (pname == GL_CONTEXT_FLAGS) {
        *data = 0;
        return;
    }
    emscripten_glGetIntegerv(pname, data);
}

// WebGL has no debug output; its errors go to the browser's console instead.
void glDebugMessageCallback(GLDEBUGPROC, const void*) {}

// No child processes in a page, so no parent to outlive.
int prctl(int, ...)
{
    return -1;
}

} // extern "C"
