/*
 * Implements the helpers the rendering tests share: building a program from source text, reading
 * its uniforms back, composing DDS files in memory and counting primitives with a GL query. Apart
 * from the file and directory helpers, these functions need a current GL context. Files go into
 * the temporary directory under a fixed prefix, so writing the same name again replaces the
 * earlier file.
 */
#include "RenderTestSupport.h"

#include <cstdio>
#include <filesystem>

#include <glm/gtc/type_ptr.hpp>

// Compiles both stages into the program object the Shader already has and links it, so the program
// id stays the same while uniform locations are assigned anew. Once linked, the program no longer
// needs the stage objects; detaching them first lets the deletes take effect at once.
std::shared_ptr<Shader> programFromSource(const std::string& vertexSource, const std::string& fragmentSource)
{
    auto shader = std::make_shared<Shader>();
    GLuint vertex = 0;
    GLuint fragment = 0;
    shader->compileShader(GL_VERTEX_SHADER, &vertex, vertexSource);
    shader->compileShader(GL_FRAGMENT_SHADER, &fragment, fragmentSource);
    glAttachShader(shader->program, vertex);
    glAttachShader(shader->program, fragment);
    glLinkProgram(shader->program);
    glDetachShader(shader->program, vertex);
    glDetachShader(shader->program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return shader;
}

// Reads from the named program, which need not be current. For an unknown or inactive name the
// location is -1, the GL records an error and value keeps its zeros, so a zero result alone does
// not prove that the uniform exists.
glm::mat4 readUniformMat4(const Shader& shader, const char* name)
{
    glm::mat4 value(0.0f);
    glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name), glm::value_ptr(value));
    return value;
}

glm::vec3 readUniformVec3(const Shader& shader, const char* name)
{
    glm::vec3 value(0.0f);
    glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name), glm::value_ptr(value));
    return value;
}

float readUniformFloat(const Shader& shader, const char* name)
{
    float value = 0.0f;
    glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name), &value);
    return value;
}

int readUniformInt(const Shader& shader, const char* name)
{
    int value = 0;
    glGetUniformiv(shader.program, glGetUniformLocation(shader.program, name), &value);
    return value;
}

namespace {

// Stores the word lowest byte first whatever the host's byte order: 0x81007 becomes 07 10 08 00.
// The four bytes must already exist in the vector.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word >> (8 * i));
}

} // namespace

std::string writeDds(const std::string& name, const DdsFile& file)
{
    // Four magic bytes and a header of 124. Fields not written below stay zero, and so do the
    // missing characters of a short magic or FourCC.
    std::vector<std::uint8_t> bytes(128, 0);
    for (std::size_t i = 0; i < 4 && i < file.magic.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(file.magic[i]);
    putWord(bytes, 4, 124);
    putWord(bytes, 8, 0x81007); // caps, height, width, pixel format, linear size
    putWord(bytes, 12, file.height);
    putWord(bytes, 16, file.width);
    putWord(bytes, 20, file.linearSize);
    putWord(bytes, 76, 32);
    putWord(bytes, 80, 0x4); // FourCC present
    for (std::size_t i = 0; i < 4 && i < file.fourCc.size(); ++i)
        bytes[84 + i] = static_cast<std::uint8_t>(file.fourCc[i]);
    putWord(bytes, 108, 0x1000);
    // Cutting at 60 keeps the magic and the sizes but loses the pixel format fields from offset 76
    // on; file.data is left out as well.
    if (!file.headerComplete)
        bytes.resize(60);
    else
        bytes.insert(bytes.end(), file.data.begin(), file.data.end());

    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("kesto-render-" + name);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return path.string();
}

std::vector<std::uint8_t> solidDxt1Block(std::uint16_t color565)
{
    // color0 > color1 selects the four-colour mode; every index 0 picks color0.
    return {static_cast<std::uint8_t>(color565 & 0xFF), static_cast<std::uint8_t>(color565 >> 8), 0, 0, 0, 0, 0, 0};
}

PrimitiveCounter::PrimitiveCounter()
{
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
}

// Ends the query if count() was never called, so that the next counter can begin one: the GL
// allows a single active query per target.
PrimitiveCounter::~PrimitiveCounter()
{
    if (running)
        glEndQuery(GL_PRIMITIVES_GENERATED);
    glDeleteQueries(1, &query);
}

// The first call ends the counting and waits for the GL to deliver the result; later calls return
// the same number, whatever has been drawn since.
GLuint PrimitiveCounter::count()
{
    if (running) {
        glEndQuery(GL_PRIMITIVES_GENERATED);
        running = false;
    }
    GLuint result = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &result);
    return result;
}

std::string pictureDirectory()
{
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "kesto-pictures";
    std::filesystem::create_directories(directory);
    return directory.string();
}
