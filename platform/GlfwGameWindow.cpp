// The window system's window (GLFW): X11 or Wayland on Linux, Windows' own, the page's canvas.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>

#include "platform/GameWindow.h"

namespace {

// The handler is looked up at each event, not when the callback is set, so windowHandlers can be
// changed at any time without touching GLFW; an empty slot drops the event.
void forwardKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    if (windowHandlers.key)
        windowHandlers.key(window, key, scancode, action, mods);
}

void forwardButton(GLFWwindow* window, int button, int action, int mods)
{
    if (windowHandlers.button)
        windowHandlers.button(window, button, action, mods);
}

void forwardScroll(GLFWwindow* window, double xOffset, double yOffset)
{
    if (windowHandlers.scroll)
        windowHandlers.scroll(window, xOffset, yOffset);
}

void forwardFocus(GLFWwindow* window, int focused)
{
    if (windowHandlers.focus)
        windowHandlers.focus(window, focused);
}

void forwardResize(GLFWwindow* window, int width, int height)
{
    if (windowHandlers.resize)
        windowHandlers.resize(window, width, height);
}

// start comes first, then open: window is null until open succeeds, and most methods pass it
// straight to GLFW.
class GlfwGameWindow : public GameWindow {
public:
    ~GlfwGameWindow() override
    {
        // glfwTerminate also destroys a window that is still open, with its context, so neither
        // needs a call of its own.
        if (started)
            glfwTerminate();
    }

    std::string start() override
    {
        started = glfwInit() == GLFW_TRUE;
        return started ? "" : "Failed to init GLFW";
    }

    bool screenLimit(bool fullscreen, int& width, int& height) const override
    {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        // A window fits the screen as it is now; a full-screen one may switch to the largest mode.
        const GLFWvidmode* current = monitor ? glfwGetVideoMode(monitor) : nullptr;
        // Without a monitor or a mode, width and height stay as the caller had them.
        if (!current)
            return false;
        width = current->width;
        height = current->height;
        int count = 0;
        const GLFWvidmode* modes = fullscreen ? glfwGetVideoModes(monitor, &count) : nullptr;
        // Width and height grow separately, so the result may join two modes: 1920x1080 now, with
        // 2560x1080 and 1920x1200 on offer, gives 2560x1200. For a window, count stays 0 and the
        // current mode stands.
        for (int i = 0; i < count; ++i) {
            width = std::max(width, modes[i].width);
            height = std::max(height, modes[i].height);
        }
        return true;
    }

    std::string open(const WindowRequest& request) override
    {
        // Hints reach only windows created after them, so they all come before glfwCreateWindow.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, kGlMajor);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, kGlMinor);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        // Counts for a full-screen window only; GLFW ignores it for a windowed one.
        glfwWindowHint(GLFW_REFRESH_RATE, request.refresh);

        GLFWmonitor* primary = glfwGetPrimaryMonitor();
        // A gamma of 0 or below is refused by GLFW with an error; only a sensible value reaches the monitor.
        if (primary && request.brightness > 0.0f)
            glfwSetGamma(primary, request.brightness);

        // A null monitor means a windowed window, so a full-screen request without a primary
        // monitor opens windowed too.
        window = glfwCreateWindow(request.width, request.height, request.title.c_str(),
                                  request.fullscreen ? primary : nullptr, nullptr);
        if (!window)
            return "Failed to create window";
        // GLEW loads its functions through the current context, so this must come before glewInit.
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            // window returns to null as well, so that glfwWindow and fillsScreen do not use a
            // destroyed one.
            glfwDestroyWindow(window);
            window = nullptr;
            return "Failed to init GLEW";
        }
        // A window asked for as full-screen has no windowed place yet: x and y stay 0, and leaving
        // full-screen puts it there in the requested size.
        if (!request.fullscreen)
            glfwGetWindowPos(window, &windowed.x, &windowed.y);
        windowed.width = request.width;
        windowed.height = request.height;
        // Set last, so no handler is called before GL's functions are loaded.
        glfwSetKeyCallback(window, forwardKey);
        glfwSetMouseButtonCallback(window, forwardButton);
        glfwSetScrollCallback(window, forwardScroll);
        glfwSetWindowFocusCallback(window, forwardFocus);
        glfwSetFramebufferSizeCallback(window, forwardResize);
        return "";
    }

    bool headless() const override { return false; }
    GLFWwindow* glfwWindow() const override { return window; }
    double clock() const override { return glfwGetTime(); }
    void pollEvents() override { glfwPollEvents(); }
    void swapBuffers() override { glfwSwapBuffers(window); }
    unsigned frameReadBuffer() const override { return GL_BACK; }
    void framebufferSize(int& width, int& height) const override { glfwGetFramebufferSize(window, &width, &height); }
    void size(int& width, int& height) const override { glfwGetWindowSize(window, &width, &height); }
    void setSize(int width, int height) override { glfwSetWindowSize(window, width, height); }
    bool closeAsked() const override { return glfwWindowShouldClose(window) == GLFW_TRUE; }
    void askClose() override { glfwSetWindowShouldClose(window, GLFW_TRUE); }
    void cursor(double& x, double& y) const override { glfwGetCursorPos(window, &x, &y); }

    void freeCursor(bool free) override
    {
        // The disabled mode hides the cursor and lets its position run on without bounds, so the
        // camera can keep turning past the window's edge.
        glfwSetInputMode(window, GLFW_CURSOR, free ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    }

    // GLFW names a monitor only for a full-screen window; the null check lets this be asked before
    // open.
    bool fillsScreen() const override { return window && glfwGetWindowMonitor(window) != nullptr; }

    void fillScreen(bool on) override
    {
        // Besides saving work, this keeps a repeated call from storing the full-screen size as the
        // windowed one.
        if (on == fillsScreen())
            return;
        if (!on) {
            glfwSetWindowMonitor(window, nullptr, windowed.x, windowed.y, windowed.width, windowed.height,
                                 GLFW_DONT_CARE);
            return;
        }
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode)
            return;
        // Read before the switch, since afterwards GLFW would report the full-screen place and
        // size.
        glfwGetWindowPos(window, &windowed.x, &windowed.y);
        glfwGetWindowSize(window, &windowed.width, &windowed.height);
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    }

private:
    bool started = false;
    GLFWwindow* window = nullptr;
    // The windowed place and size to come back to from full-screen.
    struct {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    } windowed;
};

} // namespace

// Nothing starts here; GLFW is first initialised in start.
std::unique_ptr<GameWindow> glfwGameWindow()
{
    return std::make_unique<GlfwGameWindow>();
}
