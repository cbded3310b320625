/*
 * Turns cursor movement into an orbit around a target point and keeps the matrices that draws
 * need. Each update applies the drag to the angles first, derives the camera's offset from them,
 * pans the target, then rebuilds the view matrix. The upload reads the stored matrices, so it has
 * to follow the frame's update.
 */
#include "render/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "render/Shader.h"

std::shared_ptr<Camera> playerCamera;
std::shared_ptr<Camera> debugCamera;
std::shared_ptr<Camera> activeCamera;

Camera::Camera(float fovDegrees, float aspect, float nearDistance, float farDistance)
{
    // The half angle is formed in float, the tangent taken in double.
    const float halfAngle = fovDegrees * kDegreesToRadians * 0.5f;
    const float t = static_cast<float>(std::tan(static_cast<double>(halfAngle)));
    projectionMatrix = glm::mat4(0.0f);
    projectionMatrix[0][0] = 1.0f / (t * aspect);
    projectionMatrix[1][1] = 1.0f / t;
    // With the -1 that copies -z into clip w, this row maps the near distance to depth -1 and the
    // far one to +1.
    projectionMatrix[2][2] = -(nearDistance + farDistance) / (farDistance - nearDistance);
    projectionMatrix[2][3] = -1.0f;
    projectionMatrix[3][2] = -(2.0f * farDistance * nearDistance) / (farDistance - nearDistance);
}

void Camera::setAspect(float aspect)
{
    // The vertical scale is 1 / t, so dividing it by the aspect gives 1 / (t * aspect) without the
    // field of view.
    projectionMatrix[0][0] = projectionMatrix[1][1] / aspect;
}

void Camera::update(float orbitDistance, int cursorX, int cursorY, bool rotate, bool pan)
{
    const float dx = static_cast<float>(cursorX - lastMouseX);
    const float dy = static_cast<float>(cursorY - lastMouseY);

    if (rotate) {
        const float turn = kMouseSensitivity * turnFactor;
        yaw += dx * turn;
        pitch += (invertY ? -dy : dy) * turn;
        if (pitch > kMaxPitch)
            pitch = kMaxPitch;
        if (pitch < -kMaxPitch)
            pitch = -kMaxPitch;
    }

    const glm::vec3 offset(-std::sin(yaw) * std::cos(pitch) * orbitDistance, std::sin(pitch) * orbitDistance,
                           std::cos(yaw) * std::cos(pitch) * orbitDistance);

    if (pan) {
        // At yaw 0, pitch 0, right is +x and up is +y: dragging 100 pixels right moves the target
        // 0.5 units left, so the scene follows the cursor.
        const glm::vec3 towardsTarget = -offset;
        const glm::vec3 horizontal(-towardsTarget.z, 0.0f, towardsTarget.x);
        // At orbit distance 0 there is no view plane to pan in; normalising would give NaNs.
        if (glm::dot(horizontal, horizontal) > 0.0f) {
            const glm::vec3 right = glm::normalize(horizontal);
            const glm::vec3 up = glm::normalize(glm::cross(right, towardsTarget));
            target += -dx * kMouseSensitivity * right + dy * kMouseSensitivity * up;
        }
    }

    position = target + offset;

    const glm::mat4 identity(1.0f);
    // Pitch applies first, about the camera's own x axis, then yaw about world y; the reverse
    // order would roll the horizon.
    const glm::mat4 orientation =
        glm::rotate(identity, -yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::rotate(identity, -pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    viewMatrix = glm::inverse(glm::translate(identity, position) * orientation);

    // Stored even without a drag, so the next drag starts without a jump.
    lastMouseX = cursorX;
    lastMouseY = cursorY;
}

void Camera::uploadData(Shader& shader) const
{
    shader.use();
    shader.setUniform("viewProjMatrix", projectionMatrix * viewMatrix);
    shader.setUniform("camera_world", position);
}

glm::vec3 Camera::viewDirection() const
{
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch)};
}

glm::vec3 Camera::upDirection() const
{
    return {std::sin(yaw) * std::sin(pitch), std::cos(pitch), -std::cos(yaw) * std::sin(pitch)};
}
