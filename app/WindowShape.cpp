#include "app/WindowShape.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/AppContext.h"
#include "effects/Hud.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "render/Frustum.h"
#include "render/Geometry.h"

namespace {

struct Shape {
    int width = 0;            // the framebuffer as the picture now uses it
    int height = 0;
    // The windowed place and size to come back to from full-screen.
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
};

Shape shape;

void followFramebuffer(GLFWwindow* window)
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    windowResized(width, height);
}

} // namespace

void watchWindowShape(GLFWwindow* window)
{
    shape.width = appContext->width;
    shape.height = appContext->height;
    // The HUD takes the window's size from the start: its one layout rule needs no start shape.
    setHudWindow(shape.width, shape.height, appContext->textSize);
    shape.windowWidth = appContext->width;
    shape.windowHeight = appContext->height;
    if (!appContext->fullscreen)
        glfwGetWindowPos(window, &shape.windowX, &shape.windowY);
    glfwSetFramebufferSizeCallback(window, framebufferSizeCallback);
}

void windowResized(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == shape.width && height == shape.height))
        return;
    shape.width = width;
    shape.height = height;
    appContext->width = width;
    appContext->height = height;
    glViewport(0, 0, width, height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (const auto& camera : {playerCamera, debugCamera}) {
        if (camera)
            camera->setAspect(aspect);
    }
    if (cullingFrustum)
        cullingFrustum->setLens(appContext->fov, aspect, appContext->nearPlane, appContext->farPlane);
    setHudWindow(width, height, appContext->textSize);
}

void framebufferSizeCallback(GLFWwindow*, int width, int height)
{
    windowResized(width, height);
}

bool isFullscreen()
{
    if (!fullScreenIsTheWindows())
        return pageFullScreen();
    return appContext->window && glfwGetWindowMonitor(appContext->window) != nullptr;
}

void setFullscreen(bool on)
{
    GLFWwindow* window = appContext->window;
    if (!fullScreenIsTheWindows()) {
        setPageFullScreen(on);
        return;
    }
    appContext->fullscreen = on;
    if (on == isFullscreen())
        return;
    if (on) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode)
            return;
        glfwGetWindowPos(window, &shape.windowX, &shape.windowY);
        glfwGetWindowSize(window, &shape.windowWidth, &shape.windowHeight);
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window, nullptr, shape.windowX, shape.windowY, shape.windowWidth, shape.windowHeight,
                             GLFW_DONT_CARE);
    }
    followFramebuffer(window);
}
