#pragma once
// The window after start-up: the player may resize it, and F11 (or the option) makes it fill the
// screen and brings it back to the windowed size it had. The picture follows the framebuffer: the
// viewport, both cameras' projections and the culling frustum's lens take its size, and the HUD
// follows its one layout rule (hudUnit). A window that keeps its start size is never touched.

struct GLFWwindow;

// After the level set-up: remembers the start size and listens for the window's new sizes.
void watchWindowShape();
// The framebuffer's new size, in pixels; 0 x 0 (minimised) changes nothing.
void windowResized(int width, int height);
// What GLFW calls when the framebuffer's size changes.
void framebufferSizeCallback(GLFWwindow* window, int width, int height);

bool isFullscreen();
// Full-screen on the primary monitor in its current mode, or back to the windowed size and place.
void setFullscreen(bool on);
