/*
 * Tests the Shader class against a real GL context by drawing and reading pixels back, by counting
 * the driver calls behind its uniform cache, and by building programs from text and from files.
 * Errors in reading, compiling or linking end the process, so those cases run as death tests,
 * which check exit code 1 and the message. File-based tests first move into a TempWorkDir, because
 * shader paths are relative to the working directory.
 */
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../support/GlTest.h"
#include "TempWorkDir.h"
#include "render/Shader.h"

namespace {

class ShaderTest : public GlTest {};

// Draws one triangle over the whole viewport with whatever program is in use, taking positions
// from attribute 0. It turns culling and depth testing on again at the end, whatever they were
// before.
void drawFullTriangle()
{
    // The corners (-1,-1), (3,-1) and (-1,3) put the long edge on x + y = 2, which touches the
    // clip square only at (1,1). One triangle thus covers every pixel, with no inner edge through
    // the centre.
    const float corners[] = {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f};
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Neither the winding of the triangle nor depth left by an earlier draw may hide it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

Rgba centrePixel()
{
    const std::vector<Rgba> pixels = readPixels();
    // Pixels are stored row by row, so the index is the middle row times the width, plus the
    // middle column.
    return pixels[(kGlTestHeight / 2) * kGlTestWidth + kGlTestWidth / 2];
}

TEST_F(ShaderTest, DefaultProgramDrawsFlatRedUntilFragColorIsSet)
{
    Shader shader;
    EXPECT_TRUE(shader.fromSource);
    EXPECT_NE(shader.program, 0u);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    shader.use();
    drawFullTriangle();
    Rgba pixel = centrePixel();
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(pixel.b, 0);

    // The program must be in use here, since glUniform calls act on the current program.
    shader.setUniform("fragColor", glm::vec3(0.0f, 1.0f, 0.0f));
    drawFullTriangle();
    pixel = centrePixel();
    EXPECT_EQ(pixel.r, 0);
    EXPECT_EQ(pixel.g, 255);
}

// Counts what reaches the driver by swapping GLEW's entry points for counting ones.
int locationQueries = 0;
int uniformCalls = 0;
// The real entry points, kept so that the counting versions can pass calls on and the test can put
// them back.
PFNGLGETUNIFORMLOCATIONPROC realGetUniformLocation = nullptr;
PFNGLUNIFORM1FPROC realUniform1f = nullptr;

// GLAPIENTRY has to match the driver's calling convention, because GLEW calls this through its own
// function pointer.
GLint GLAPIENTRY countingGetUniformLocation(GLuint program, const GLchar* name)
{
    ++locationQueries;
    return realGetUniformLocation(program, name);
}

void GLAPIENTRY countingUniform1f(GLint location, GLfloat value)
{
    ++uniformCalls;
    realUniform1f(location, value);
}

TEST_F(ShaderTest, UniformCacheAsksTheDriverOncePerNameEvenForMissingNames)
{
    Shader shader;
    shader.use();
    // GLEW's function names are macros for these __glew pointers, so replacing a pointer redirects
    // the calls made in Shader too. The real ones must be saved first, or the counting functions
    // would call themselves.
    realGetUniformLocation = __glewGetUniformLocation;
    realUniform1f = __glewUniform1f;
    __glewGetUniformLocation = countingGetUniformLocation;
    __glewUniform1f = countingUniform1f;
    locationQueries = 0;
    uniformCalls = 0;

    const GLint present = shader.getUniformLocation("fragColor");
    shader.getUniformLocation("fragColor");
    shader.setUniform("notThere", 1.0f);
    shader.setUniform("notThere", 2.0f);
    const GLint missing = shader.getUniformLocation("notThere");

    // The pointers go back before the checks, so no later GL call is counted or depends on these
    // functions.
    __glewGetUniformLocation = realGetUniformLocation;
    __glewUniform1f = realUniform1f;
    EXPECT_NE(present, -1);
    EXPECT_EQ(missing, -1);
    // Five lookups go through the cache, two for fragColor and three for notThere, but each name
    // costs one query. The answer -1 is cached as well, which is why the map ends with two
    // entries.
    EXPECT_EQ(locationQueries, 2);
    EXPECT_EQ(uniformCalls, 0) << "a name the program lacks must not reach glUniform";
    EXPECT_EQ(shader.uniformLocations.size(), 2u);
}

// Replaces the stages of a program that is already linked. Two vertex stages that both define
// main() cannot link together, so this also requires the default program to have let go of its
// own.
TEST_F(ShaderTest, RelinkingADefaultProgramKeepsItsName)
{
    Shader shader;
    const GLuint before = shader.program;
    GLuint vertex = 0;
    GLuint fragment = 0;
    shader.compileShader(GL_VERTEX_SHADER, &vertex,
                         "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                         "void main() { gl_Position = vec4(position, 1); }\n");
    shader.compileShader(GL_FRAGMENT_SHADER, &fragment,
                         "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(0, 0, 1, 1); }\n");
    glAttachShader(shader.program, vertex);
    glAttachShader(shader.program, fragment);
    glLinkProgram(shader.program);
    EXPECT_EQ(shader.program, before);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    shader.use();
    drawFullTriangle();
    // Blue can only come from the new fragment stage, as the default one draws red.
    EXPECT_EQ(centrePixel().b, 255);
    // The shaders are still attached, so GL only marks them here and frees them once they are
    // detached or the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

TEST_F(ShaderTest, FileModeLoadsFromTheShaderFolder)
{
    TempWorkDir dir;
    dir.write("assets/shader/plain.vert", "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                                         "void main() { gl_Position = vec4(position, 1); }\n");
    dir.write("assets/shader/plain.frag", "#version 330 core\nout vec4 color;\n"
                                         "void main() { color = vec4(1); }\n");
    Shader shader("plain.vert", "plain.frag");
    EXPECT_FALSE(shader.fromSource);
    // The name is kept as it was given; the assets/shader/ folder is added only for reading.
    EXPECT_EQ(shader.vertexShader, "plain.vert");
    GLint attached = -1;
    glGetProgramiv(shader.program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0) << "a linked program keeps no stages";
}

TEST(ReadFile, ReturnsTheWholeFileOrNothing)
{
    TempWorkDir dir;
    // The explicit length of 18 keeps the zero byte and what follows it; without it the string
    // would end after the second "line".
    dir.write("some.txt", std::string("line one\nline\0two\n", 18));
    EXPECT_EQ(readFile("some.txt"), std::string("line one\nline\0two\n", 18));
    EXPECT_EQ(readFile("missing.txt"), "");
}

// Fatal paths run in a child process; its standard output goes to stderr for the matcher.
class ShaderDeathTest : public GlTest {
protected:
    // The threadsafe style starts the test binary again for the child instead of going on from a
    // bare fork, so the child sets up a GL context of its own.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

const char* kGoodVertex = "#version 330 core\nlayout(location = 0) in vec3 position;\nout vec3 shade;\n"
                          "void main() { shade = position; gl_Position = vec4(position, 1); }\n";

// Runs in the child of a death test and is expected not to return. Passing false for writeVertex
// leaves a.vert out, to reach the missing-file error.
void buildFromFiles(const std::string& vertexText, const std::string& fragmentText, bool writeVertex = true)
{
    TempWorkDir dir;
    // The child leaves through exit() inside Shader, past the directory's destructor.
    static std::filesystem::path made;
    // The atexit handler is a plain function pointer and its lambda cannot capture, so the path
    // has to be static. It is constructed before the handler is registered, so the handler runs
    // before it is destroyed.
    made = dir.path;
    std::atexit([] { std::filesystem::remove_all(made); });
    if (writeVertex)
        dir.write("assets/shader/a.vert", vertexText);
    dir.write("assets/shader/a.frag", fragmentText);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Shader shader("a.vert", "a.frag");
}

TEST_F(ShaderDeathTest, MissingFileIsFatal)
{
    EXPECT_EXIT(buildFromFiles("", "", false), ::testing::ExitedWithCode(1),
                "Couldn't open shader file: assets/shader/a.vert\n");
}

// An empty file gets as far as the compiler, unlike a missing one. The ".+" requires the driver's
// log after the name.
TEST_F(ShaderDeathTest, EmptyFileFailsToCompile)
{
    EXPECT_EXIT(buildFromFiles("", "void main() {}"), ::testing::ExitedWithCode(1),
                "Failed to compile shader: a.vert\n.+");
}

// Both stages compile alone; shade leaves the vertex stage as a vec3 and enters the fragment stage
// as a vec4, which only the linker can notice.
TEST_F(ShaderDeathTest, MismatchedStagesFailToLink)
{
    const std::string fragment = "#version 330 core\nin vec4 shade;\nout vec4 color;\n"
                                 "void main() { color = shade; }\n";
    EXPECT_EXIT(buildFromFiles(kGoodVertex, fragment), ::testing::ExitedWithCode(1),
                "Failed to link shader program:\n.+");
}

// A stage cut between two declarations compiles and has no main(): the link fails, and that ends
// the start whether the stages come as text or are attached by hand (as the snow's programs are).
TEST_F(ShaderDeathTest, AStageWithoutMainFailsToLinkHoweverTheProgramIsBuilt)
{
    const std::string noMain = "#version 330 core\nuniform mat4 mvp;\n";
    const std::string fragment = "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1); }\n";
    auto fromText = [&] {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Shader shader;
        linkStageSources(shader, {{GL_VERTEX_SHADER, noMain}, {GL_FRAGMENT_SHADER, fragment}});
    };
    auto attachedByHand = [&] {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Shader shader;
        GLuint vertex = 0;
        GLuint fragmentStage = 0;
        shader.compileShader(GL_VERTEX_SHADER, &vertex, noMain);
        shader.compileShader(GL_FRAGMENT_SHADER, &fragmentStage, fragment);
        glAttachShader(shader.program, vertex);
        glAttachShader(shader.program, fragmentStage);
        linkAttachedStages(shader);
    };
    EXPECT_EXIT(fromText(), ::testing::ExitedWithCode(1), "Failed to link shader program:\n.+");
    EXPECT_EXIT(attachedByHand(), ::testing::ExitedWithCode(1), "Failed to link shader program:\n.+");
}

// Source passed as text has no file name, so the message quotes the text where file mode would
// print a name such as a.vert.
TEST_F(ShaderDeathTest, BrokenSourceNamesTheSourceItself)
{
    auto compileBroken = [] {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Shader shader;
        GLuint stage = 0;
        shader.compileShader(GL_FRAGMENT_SHADER, &stage, "this is not glsl");
    };
    EXPECT_EXIT(compileBroken(), ::testing::ExitedWithCode(1), "Failed to compile shader: this is not glsl\n");
}

} // namespace
