/*
 * Carries a new framebuffer size to everything that depends on it: appContext, the viewport, the
 * cameras, the culling frustum and the HUD. Resize events and full-screen switches both end in
 * windowResized, which drops sizes it has already applied. Where full screen belongs to the page
 * and not the window, the switch is handed over to the page.
 */
#include "app/WindowShape.h"

#include <GL/glew.h>

#include "app/AppContext.h"
#include "effects/Hud.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "render/Frustum.h"
#include "render/Geometry.h"

namespace {

struct Shape {
    int width = 0;            // the framebuffer as the picture now uses it
    int height = 0;
};

// The size last applied; windowResized compares against it to spot repeats.
Shape shape;

// Asks for the size at once instead of waiting for the resize event, which then finds nothing left
// to change.
void followFramebuffer()
{
    int width = 0;
    int height = 0;
    gameWindow().framebufferSize(width, height);
    windowResized(width, height);
}

} // namespace

void watchWindowShape()
{
    shape.width = appContext->width;
    shape.height = appContext->height;
    // The HUD takes the window's size from the start: its one layout rule needs no start shape.
    setHudWindow(shape.width, shape.height, appContext->textSize);
    // Must be set before attachRecording wraps the handler; set later, it would drop the
    // recorder's.
    windowHandlers.resize = framebufferSizeCallback;
}

void windowResized(int width, int height)
{
    // A height of 0 would also divide by zero in the aspect below.
    if (width <= 0 || height <= 0 || (width == shape.width && height == shape.height))
        return;
    shape.width = width;
    shape.height = height;
    appContext->width = width;
    appContext->height = height;
    glViewport(0, 0, width, height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (const auto& camera : {playerCamera, debugCamera}) {
        // Either camera may not exist yet.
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
    return windowSystemStarted() && gameWindow().fillsScreen();
}

void setFullscreen(bool on)
{
    if (!fullScreenIsTheWindows()) {
        setPageFullScreen(on);
        return;
    }
    // Stored before the comparison, so the setting holds the choice even if the window already
    // matches it.
    appContext->fullscreen = on;
    if (on == isFullscreen())
        return;
    gameWindow().fillScreen(on);
    followFramebuffer();
}
