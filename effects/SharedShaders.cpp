/*
 * Builds the shared shader programs and keeps them in global pointers. Two come straight from the
 * Shader constructor, which is given file names; the cel program starts as a default-constructed
 * Shader, and its stages are compiled, attached and linked here from full paths. A failed link
 * prints the program's log and ends the process.
 */
#include "effects/SharedShaders.h"

#include <iostream>

#include "app/Console.h"
#include "render/Shader.h"

std::shared_ptr<Shader> cellShader;
std::shared_ptr<Shader> spriteShader;
std::shared_ptr<Shader> colorShader;

void linkStagesFromFiles(Shader& shader, const std::vector<std::pair<GLenum, std::string>>& stages)
{
    std::vector<GLuint> handles;
    for (const auto& [type, path] : stages) {
        GLuint handle = 0;
        shader.compileShader(type, &handle, readFile(path));
        glAttachShader(shader.program, handle);
        handles.push_back(handle);
    }
    glLinkProgram(shader.program);

    GLint linked = GL_FALSE;
    glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(shader.program, GL_INFO_LOG_LENGTH, &length);
        // At least one character, so a reported length of 0 still leaves a terminated, empty log
        // to print.
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(shader.program, length, nullptr, log.data());
        std::cout << "Failed to link shader program:" << std::endl << log.c_str() << std::endl;
        fatalExit();
    }
    // The program keeps its code; the stage objects are no longer needed.
    for (GLuint handle : handles) {
        // Detached first: deleting a shader that is still attached only marks it, and it would
        // then live as long as the program.
        glDetachShader(shader.program, handle);
        glDeleteShader(handle);
    }
}

void createSharedShaders()
{
    cellShader = std::make_shared<Shader>();
    linkStagesFromFiles(*cellShader, {{GL_VERTEX_SHADER, "assets/shader/cellShader.vert"},
                                      {GL_FRAGMENT_SHADER, "assets/shader/cellShader.frag"}});
    spriteShader = std::make_shared<Shader>("2dsprite.vert", "2dsprite.frag");
    colorShader = std::make_shared<Shader>("color.vert", "color.frag");
}
