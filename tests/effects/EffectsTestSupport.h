#pragma once
// Helpers for the effects tests (and the menus' drawing tests): the HUD set up once, an
// off-screen framebuffer of any size to draw and read back, and the screenshots the tests leave
// for a person to look at.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "effects/Hud.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

// The shared programs and the HUD (its text program, glyphs, quad), made once a process, quietly.
inline void ensureHud()
{
    if (!spriteShader)
        createSharedShaders();
    if (!textShader) {
        CaptureStdout quiet;
        initHud();
    }
}

inline bool samePixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
            return false;
    return true;
}

// Colour and depth render buffers, bound with a matching viewport while it lives.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height) : width(width), height(height)
    {
        glGetIntegerv(GL_VIEWPORT, previousViewport);
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, width, height);
    }
    ~OffscreenTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

    void clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<Rgba> read() const { return readPixels(width, height); }

    // Pixel at (x, y), y counted from the bottom as GL does.
    Rgba at(const std::vector<Rgba>& pixels, int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }

    // Window pixel of a normalised device coordinate.
    int pixelX(float ndcX) const { return static_cast<int>((ndcX + 1.0f) * 0.5f * static_cast<float>(width)); }
    int pixelY(float ndcY) const { return static_cast<int>((ndcY + 1.0f) * 0.5f * static_cast<float>(height)); }

    // Saved under KESTO_SHOTS_DIR (default /tmp/kesto-shots) for a person to look at.
    void save(const std::string& name) const
    {
        const char* directory = std::getenv("KESTO_SHOTS_DIR");
        const std::filesystem::path folder = directory ? directory : "/tmp/kesto-shots";
        std::filesystem::create_directories(folder);
        savePng((folder / name).string(), read(), width, height);
    }

    const int width;
    const int height;

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
};
