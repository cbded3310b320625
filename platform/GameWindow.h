#pragma once
// The game's window and its GL context, as the machine gives them. On a desktop and in the page it
// is a window of the window system (GLFW). Headless it is no window at all: an OpenGL core context
// from EGL with no display (Mesa's surfaceless platform: no X server, no Wayland, no GPU), drawing
// into a framebuffer of its own of the window's size, which stays bound, so the game draws as it
// would into a window and a screenshot reads the same picture. Headless input comes only from a
// script, which calls the handlers itself. One window a process.

#include <memory>
#include <string>

struct GLFWwindow;

// The OpenGL the game draws with, a core profile either way: 4.3 has the debug output, the
// storage buffers and the geometry stages the game uses.
inline constexpr int kGlMajor = 4;
inline constexpr int kGlMinor = 3;

struct WindowRequest {
    int width = 0;
    int height = 0;
    std::string title;
    bool fullscreen = false;
    int refresh = 0;
    float brightness = 0.0f; // the monitor's gamma; 0 or below leaves it as it is
};

// What the window's events reach. The window system's own callbacks forward to these; a script
// takes them away while the window system's events are polled and calls them itself. The window
// they are given is the window system's (nullptr headless): the game's handlers never use it.
struct WindowHandlers {
    void (*key)(GLFWwindow* window, int key, int scancode, int action, int mods) = nullptr;
    void (*button)(GLFWwindow* window, int button, int action, int mods) = nullptr;
    void (*scroll)(GLFWwindow* window, double xOffset, double yOffset) = nullptr;
    void (*focus)(GLFWwindow* window, int focused) = nullptr;
    void (*resize)(GLFWwindow* window, int width, int height) = nullptr; // the framebuffer's, pixels
};
extern WindowHandlers windowHandlers;

class GameWindow {
public:
    virtual ~GameWindow() = default;

    // The window system itself (GLFW, or EGL's display): "" or what failed.
    virtual std::string start() = 0;
    // Before open: the largest window the screen shows (its largest mode when full-screen); false
    // when no screen limits it.
    virtual bool screenLimit(bool fullscreen, int& width, int& height) const = 0;
    // Opens the window and makes its context current, GL's functions loaded: "" or what failed
    // ("Failed to create window").
    virtual std::string open(const WindowRequest& request) = 0;

    virtual bool headless() const = 0;
    // The window system's window, for a tool that shares its context; nullptr headless.
    virtual GLFWwindow* glfwWindow() const = 0;
    // Seconds since the window system started.
    virtual double clock() const = 0;
    // The window system's events, to the handlers; nothing headless.
    virtual void pollEvents() = 0;
    // Shows the finished frame; headless the frame stays in the framebuffer until the next one.
    virtual void swapBuffers() = 0;
    // The GL read buffer that holds the finished frame until the swap.
    virtual unsigned frameReadBuffer() const = 0;
    virtual void framebufferSize(int& width, int& height) const = 0;
    // In screen coordinates, the cursor's.
    virtual void size(int& width, int& height) const = 0;
    // The window takes the size (the framebuffer with it); the game hears of it from the resize
    // handler, as a window manager would tell it.
    virtual void setSize(int width, int height) = 0;
    virtual bool closeAsked() const = 0;
    virtual void askClose() = 0;
    virtual void cursor(double& x, double& y) const = 0;
    // A free cursor (menus, the page) or one captured for turning the camera.
    virtual void freeCursor(bool free) = 0;
    virtual bool fillsScreen() const = 0;
    // Full-screen on the primary monitor in its current mode, or back to the windowed size and place.
    virtual void fillScreen(bool on) = 0;
};

// Starts the window system this run draws with: headless when asked (where the platform has it),
// or on Linux where no display is set. "" or what failed ("Failed to init GLFW").
std::string startWindowSystem(bool headlessAsked);
// The window of the started window system; only after startWindowSystem.
GameWindow& gameWindow();
bool windowSystemStarted();
// The window and its context go; nothing may draw after it.
void stopWindowSystem();
// Whether a GL context is current in this thread (none once the window system stopped).
bool glContextCurrent();
// Seconds on the window system's clock, or on a steady one before it started.
double windowClock();
// The cursor as the window has it, in its coordinates (the frame pass's reading).
void windowCursor(GLFWwindow* window, double* x, double* y);
// The window system's events, to the handlers.
void pollWindowEvents();

// The window system's answer (every platform) and the headless one (Linux: EGL on Mesa); which a
// run takes, the platform's chooseGameWindow says.
std::unique_ptr<GameWindow> glfwGameWindow();
std::unique_ptr<GameWindow> headlessGameWindow();
// Whether the headless answer's context is current (it has no window system to ask).
bool headlessContextCurrent();
std::unique_ptr<GameWindow> chooseGameWindow(bool headlessAsked);
