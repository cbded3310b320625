#pragma once
// A real OpenGL 4.3 core context in a hidden window, shared by every test of a process.
// Tests run under Xvfb (Mesa llvmpipe).

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

inline constexpr int kGlTestWidth = 256;
inline constexpr int kGlTestHeight = 256;

// Creates the window and context on first use (or returns the existing one); makes it current.
GLFWwindow* ensureGlContext();

// GL errors reported by the debug output (or glGetError) since the last call.
std::vector<std::string> takeGlErrors();

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The colour buffer of the current framebuffer, bottom row first, as glReadPixels gives it.
std::vector<Rgba> readPixels(int width = kGlTestWidth, int height = kGlTestHeight);
// Saves RGBA pixels (bottom row first) as a PNG through ImageMagick; returns false if that failed.
bool savePng(const std::string& path, const std::vector<Rgba>& pixels, int width = kGlTestWidth,
             int height = kGlTestHeight);

class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GLFWwindow* window = nullptr;
};
