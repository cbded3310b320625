#pragma once
// The player camera's view volume as six planes and eight corners, for culling and a debug view.

#include <array>
#include <memory>

#include <GL/glew.h>
#include <glm/vec3.hpp>

class Shader;
class Camera;

// Point-normal plane; the normal is a unit vector pointing into the frustum.
struct Plane {
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    float d = 0.0f; // -(normal . point); signed distance of q is normal . q + d

    float distance(const glm::vec3& q) const;
};

enum class SphereTest { Outside, Intersecting, Inside };

class Frustum {
public:
    enum PlaneIndex { kTop = 0, kBottom, kLeft, kRight, kNear, kFar };
    enum CornerIndex {
        kNearTopLeft = 0, kNearTopRight, kNearBottomLeft, kNearBottomRight,
        kFarTopLeft, kFarTopRight, kFarBottomLeft, kFarBottomRight,
    };

    std::shared_ptr<Shader> shader; // the debug-view program
    GLuint vao = 0;
    GLuint vbo = 0;
    std::array<Plane, 6> planes{};
    std::array<glm::vec3, 8> corners{};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float aspect = 0.0f;
    float fovDegrees = 0.0f;
    float tanHalfFov = 0.0f;
    float nearHalfWidth = 0.0f;
    float nearHalfHeight = 0.0f;
    float farHalfWidth = 0.0f;
    float farHalfHeight = 0.0f;
    glm::vec3 nearCenter{0.0f};
    glm::vec3 farCenter{0.0f};

    // Builds the debug-view program and its vertex data; needs the GL context.
    Frustum();
    ~Frustum();
    Frustum(const Frustum&) = delete;
    Frustum& operator=(const Frustum&) = delete;

    void setLens(float fovDegrees, float aspect, float nearDistance, float farDistance);
    // up must not be parallel to eye - centre.
    void setView(const glm::vec3& eye, const glm::vec3& centre, const glm::vec3& up);
    // Strict: a sphere touching a plane from outside (distance exactly -radius) is not outside.
    SphereTest testSphere(const glm::vec3& centre, float radius) const;
    // The wire frame of the view volume, seen through camera (the geometry stage builds it).
    void drawView(const Camera& camera);
};
