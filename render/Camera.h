#pragma once
// An orbit camera: circles `target` at a given distance, turned and panned by mouse drags.
// Holds the view and the projection that every mesh program receives as one combined matrix.

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Shader;

// Radians (or world units, when panning) per pixel of cursor movement.
inline constexpr float kMouseSensitivity = 0.005f;
// pi/2 - 0.01 as a float: keeps the camera off the pole, so the view matrix stays defined.
inline constexpr float kMaxPitch = 1.5607964f;
// pi/180 as a float.
inline constexpr float kDegreesToRadians = 0.017453292f;

class Camera {
public:
    glm::mat4 viewMatrix{1.0f};       // world to camera
    glm::mat4 projectionMatrix{1.0f}; // camera to clip; changes only with the window's shape
    int lastMouseX = 0;               // cursor seen by the previous update, window pixels
    int lastMouseY = 0;
    float yaw = 0.0f;   // about world y, radians, unbounded
    float pitch = 0.0f; // radians, within +-kMaxPitch; positive lifts the camera above the target
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};
    // The player's taste: a factor on how far a drag turns the camera, and whether dragging
    // down tilts it down (inverted) instead of up. Panning keeps its own speed.
    float turnFactor = 1.0f;
    bool invertY = false;

    // Right-handed perspective; fov is the vertical field of view in degrees.
    Camera(float fovDegrees, float aspect, float nearDistance, float farDistance);

    // The window's new shape (width / height): only the horizontal scale of the projection changes.
    void setAspect(float aspect);
    // How many pixels of a viewport viewportHeight pixels high a unit spans one unit in front of
    // the camera (the projection's vertical scale, over half the viewport).
    float pixelsPerUnit(float viewportHeight) const { return 0.5f * viewportHeight * projectionMatrix[1][1]; }

    // Once per rendered frame: rotate with a left drag, pan with a right drag, then re-place the
    // camera at target + offset(yaw, pitch, orbitDistance) and rebuild viewMatrix.
    void update(float orbitDistance, int cursorX, int cursorY, bool rotate, bool pan);

    // Makes the program current; sets "viewProjMatrix" (projection x view) and "camera_world".
    void uploadData(Shader& shader) const;

    // Unit view direction and up vector of the current yaw and pitch.
    glm::vec3 viewDirection() const;
    glm::vec3 upDirection() const;
};

extern std::shared_ptr<Camera> playerCamera;
extern std::shared_ptr<Camera> debugCamera;
extern std::shared_ptr<Camera> activeCamera; // one of the two above
