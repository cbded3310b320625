#pragma once
// The one record of settings, the window and the debug flags.

#include <string>

struct GLFWwindow;

struct AppContext {
    int width = 0;
    int height = 0;
    std::string title;
    bool fullscreen = false;
    int refresh = 0;
    float brightness = 0.0f;
    GLFWwindow* window = nullptr;
    float fov = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float volume = 0.0f; // 0..1, scales every sound
    bool mute = false;   // also switched by the M key
    // Debug flags, switched only by the debug keys.
    bool showFrameTime = false;
    bool wireframe = false;
    bool backfaceCulling = true;
    bool frustumCulling = true;

    // 0 on success, 1 when "assets/settings.ini" cannot be opened (after printing why).
    int loadSettings();
    // 0 on success, 1 when GLFW, the window or GLEW cannot start (after printing why).
    int createWindow();
};

extern AppContext context;
extern AppContext* appContext;

inline constexpr const char* kSettingsPath = "assets/settings.ini";
