/*
 * Gives tests a current OpenGL context and fails a test that leaves GL errors behind. SetUp
 * creates or reuses one window for the process, resets the shared render state and drains old
 * errors; TearDown drains again and reports what is left. Errors arrive two ways: the debug
 * callback appends to recordedErrors, and takeGlErrors also polls glGetError.
 */
#include "GlTest.h"

#include <cstdio>

#include "app/AppContext.h"
#include "render/MeshPass.h"
#include "render/ShaderVariants.h"

namespace {

std::vector<std::string> recordedErrors;

void GLAPIENTRY recordDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                   const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
        recordedErrors.emplace_back(message);
}

} // namespace

GLFWwindow* ensureGlContext()
{
    static GLFWwindow* window = nullptr;
    if (window) {
        glfwMakeContextCurrent(window);
        return window;
    }
    glfwSetErrorCallback([](int code, const char* text) { std::fprintf(stderr, "GLFW error %d: %s\n", code, text); });
    if (!glfwInit())
        return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(kGlTestWidth, kGlTestHeight, "kesto test", nullptr, nullptr);
    if (!window)
        return nullptr;
    glfwMakeContextCurrent(window);
    // Makes GLEW load entry points even if the driver does not list their extensions in the old
    // way, which core profiles dropped.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return nullptr;
    // glewInit can itself leave an error flag set on a core context; reading it here clears it.
    glGetError();
    // Runs the callback inside the failing GL call on the same thread, so recordedErrors needs no
    // lock and is up to date when takeGlErrors reads it.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(recordDebugMessage, nullptr);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    return window;
}

std::vector<std::string> takeGlErrors()
{
    std::vector<std::string> errors;
    // The swap hands over the recorded messages and empties the shared list in one step.
    errors.swap(recordedErrors);
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        errors.push_back("glGetError " + std::to_string(error));
    return errors;
}

std::vector<Rgba> readPixels(int width, int height)
{
    std::vector<Rgba> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool savePng(const std::string& path, const std::vector<Rgba>& pixels, int width, int height)
{
    const std::string command = "/usr/bin/convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " -depth 8 rgba:- -flip " + path;
    // The raw pixels go to the command's standard input; -flip turns the bottom-up rows into the
    // top-down order of a PNG.
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        return false;
    fwrite(pixels.data(), sizeof(Rgba), pixels.size(), pipe);
    return pclose(pipe) == 0;
}

void GlTest::SetUp()
{
    window = ensureGlContext();
    ASSERT_NE(window, nullptr) << "no GL context: run the tests under Xvfb";
    // Each test starts from the flags a fresh game has.
    context = AppContext{};
    context.window = window;
    context.width = kGlTestWidth;
    context.height = kGlTestHeight;
    appContext = &context;
    drawFlags = DrawFlags{};
    sceneLights = LightCounts{};
    // Discards errors raised before this test, so TearDown does not blame it for them.
    takeGlErrors();
}

void GlTest::TearDown()
{
    const std::vector<std::string> errors = takeGlErrors();
    for (const std::string& error : errors)
        ADD_FAILURE() << "GL error: " << error;
}
