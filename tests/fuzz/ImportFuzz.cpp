// libFuzzer target: arbitrary bytes as a COLLADA model, imported by the game's code into a real
// GL context (run under Xvfb, from the repository root so the shader files resolve).
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include "render/Geometry.h"
#include "render/ImportCheck.h"
#include "render/MeshPass.h"
#include "render/ModelImport.h"
#include "render/SharedShaders.h"
#include "ScratchFolder.h"

namespace {
std::string directory;
unsigned inputNumber = 0;
void (*assimpImport)(const std::string& path, unsigned flags) = nullptr;

// Runs in the forked child that checks a file. A crash there, or a sanitizer ending it at its
// memory limit, is the verdict the check is after; the fuzzer's own handlers, inherited over the
// fork, would otherwise file it as a finding of the fuzzer's.
void importWithoutFuzzerHandlers(const std::string& path, unsigned flags)
{
    for (const int deadly : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
        std::signal(deadly, SIG_DFL);
    __sanitizer_set_death_callback(nullptr);
    assimpImport(path, flags);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    directory = makeScratchFolder("import");
    if (directory.empty())
        return 1;

    if (!glfwInit())
        return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "fuzz", nullptr, nullptr);
    if (!window)
        return 1;
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return 1;
    drawFlags.frustumCulling = false;
    createSharedShaders();
    assimpImport = checkedImport;
    checkedImport = importWithoutFuzzerHandlers;
    // An input that makes the importer grow without end is refused at the check's memory limit;
    // the game's (a gigabyte more) costs a sanitized child ten seconds of page faults to reach, a
    // quarter of it the same verdict in a quarter of the time.
    importLimits.memoryBytes = std::size_t{256} << 20;
    // The import traces every node; keep the fuzzer's own output readable.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A new file per input: the importer's crash check keeps its verdict per file.
    const std::string path = directory + "/" + std::to_string(inputNumber++) + ".dae";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const auto model = importModel(path);
    if (model) {
        model->draw(true, true, 16.0f);
        model->draw(true, true, 1000.0f);
    }
    std::remove(path.c_str());
    return 0;
}
