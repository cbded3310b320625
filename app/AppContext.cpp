#include "app/AppContext.h"

#include <iostream>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <INIReader.h>

#include "render/Console.h"

AppContext context;
AppContext* appContext = nullptr;

int AppContext::loadSettings()
{
    INIReader reader(kSettingsPath);
    if (reader.ParseError() < 0) {
        std::cout << "WARNING: " << kSettingsPath << " not found! Using defaults instead." << std::endl;
        std::cout << "ERROR: " << "Failed to load 'settings.ini'" << std::endl;
        consolePause();
        return 1;
    }

    width = static_cast<int>(reader.GetInteger("window", "width", 800));
    height = static_cast<int>(reader.GetInteger("window", "height", 800));
    title = reader.Get("window", "title", "Kesto");
    fullscreen = reader.GetBoolean("window", "fullscreen", false);
    refresh = static_cast<int>(reader.GetInteger("window", "refresh", 60));
    brightness = static_cast<float>(reader.GetReal("window", "brightness", 1.0));
    fov = static_cast<float>(reader.GetReal("camera", "fov", 60.0));
    nearPlane = static_cast<float>(reader.GetReal("camera", "near", 0.1));
    farPlane = static_cast<float>(reader.GetReal("camera", "far", 100.0));
    return 0;
}

static int windowError(const char* message)
{
    std::cout << "ERROR: " << message << std::endl;
    consolePause();
    return 1;
}

int AppContext::createWindow()
{
    if (!glfwInit())
        return windowError("Failed to init GLFW");

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_REFRESH_RATE, refresh);

    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    // A gamma of 0 or below is refused by GLFW with an error; only a sensible value reaches the monitor.
    if (primary && brightness > 0.0f)
        glfwSetGamma(primary, brightness);

    window = glfwCreateWindow(width, height, title.c_str(), fullscreen ? primary : nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return windowError("Failed to create window");
    }
    glfwMakeContextCurrent(window);

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        window = nullptr;
        return windowError("Failed to init GLEW");
    }
    // GLEW's loader leaves a harmless GL_INVALID_ENUM behind on core contexts; drop it.
    glGetError();

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    return 0;
}
