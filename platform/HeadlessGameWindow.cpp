// Headless: an OpenGL core context from EGL on Mesa's surfaceless platform, which needs no display
// server and no GPU (llvmpipe draws), and a framebuffer of the game's own in place of a window's.
#include <GL/glew.h>
// Only the surfaceless platform is used: EGL's headers need not bring X11's names in.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/GameWindow.h"

namespace {

bool contextCurrent = false;

std::string eglFailure(const char* what)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("Failed to start headless OpenGL: ") + what + " (EGL error " + code + ")";
}

class HeadlessGameWindow : public GameWindow {
public:
    ~HeadlessGameWindow() override
    {
        if (context != EGL_NO_CONTEXT) {
            releaseFramebuffer();
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
            contextCurrent = false;
        }
        if (display != EGL_NO_DISPLAY)
            eglTerminate(display);
    }

    std::string start() override
    {
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            return eglFailure("no surfaceless EGL display");
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(display, &major, &minor)) {
            display = EGL_NO_DISPLAY;
            return eglFailure("EGL would not start");
        }
        return "";
    }

    // No screen: the settings' size is the size.
    bool screenLimit(bool, int&, int&) const override { return false; }

    std::string open(const WindowRequest& request) override
    {
        if (!eglBindAPI(EGL_OPENGL_API))
            return eglFailure("no desktop OpenGL");
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     kGlMajor,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     kGlMinor,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_CONTEXT_OPENGL_DEBUG,
                                     EGL_TRUE,
                                     EGL_NONE};
        // No config: the context never draws to a surface, only to its framebuffer object.
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT)
            return eglFailure("no OpenGL core context");
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return eglFailure("the context cannot be made current");
        contextCurrent = true;
        glewExperimental = GL_TRUE;
        // GLEW loads every GL function, then looks for a GLX display for GLX's own, which a
        // headless run has none of: that answer is no failure here.
        const GLenum loaded = glewInit();
        if (loaded != GLEW_OK && loaded != GLEW_ERROR_NO_GLX_DISPLAY)
            return "Failed to init GLEW";
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        makeFramebuffer(request.width, request.height);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return "Failed to start headless OpenGL: its framebuffer is incomplete";
        // A context made current with a window gets the window's size as its viewport; one with no
        // surface gets 0 x 0, which would draw nothing.
        glViewport(0, 0, request.width, request.height);
        return "";
    }

    bool headless() const override { return true; }
    GLFWwindow* glfwWindow() const override { return nullptr; }

    double clock() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    void pollEvents() override {}
    // Nothing is shown; the frame waits in the framebuffer, where the next one draws over it.
    void swapBuffers() override {}
    unsigned frameReadBuffer() const override { return GL_COLOR_ATTACHMENT0; }

    void framebufferSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }

    void size(int& w, int& h) const override { framebufferSize(w, h); }

    void setSize(int w, int h) override
    {
        if (w > 0 && h > 0 && (w != width || h != height))
            makeFramebuffer(w, h);
    }

    bool closeAsked() const override { return closing; }
    void askClose() override { closing = true; }

    // Headless the cursor is the script's alone (the frame pass reads it there).
    void cursor(double& x, double& y) const override
    {
        x = 0.0;
        y = 0.0;
    }

    void freeCursor(bool) override {}
    bool fillsScreen() const override { return false; }
    void fillScreen(bool) override {}

private:
    // Storage of the window's size for the colour and the depth, bound for all the game draws.
    void makeFramebuffer(int w, int h)
    {
        width = w;
        height = h;
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }

    void releaseFramebuffer()
    {
        if (framebuffer == 0)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        framebuffer = 0;
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    bool closing = false;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<GameWindow> headlessGameWindow()
{
    return std::make_unique<HeadlessGameWindow>();
}

bool headlessContextCurrent()
{
    return contextCurrent;
}
