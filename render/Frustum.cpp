/*
 * Turns a perspective lens and a viewpoint into eight world-space corners and six inward-facing
 * planes, then tests spheres against those planes. Control runs from setLens, which stores the
 * extents of the near and far rectangles, to setView, which builds corners and planes from them; a
 * lens change therefore reaches the culling test only at the next setView. Until the first setView
 * the planes are all zero, so no sphere of non-negative radius is reported outside. drawView sends
 * the same corners and planes to a shader as uniforms.
 */
#include "render/Frustum.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "render/Camera.h"
#include "render/Geometry.h"
#include "render/MeshPass.h"
#include "render/Shader.h"
#include "render/ShaderDialect.h"
#include "render/SharedShaders.h"

// Positive on the frustum's side of the plane, negative behind it; a true length only because the
// normal is a unit vector.
float Plane::distance(const glm::vec3& q) const
{
    return glm::dot(normal, q) + d;
}

namespace {

// Normal from three corners taken so that it points into the frustum.
Plane planeThrough(const glm::vec3& first, const glm::vec3& middle, const glm::vec3& last)
{
    Plane plane;
    // The corners must not coincide or lie on one line, or the cross product is zero and
    // normalising it gives no usable normal. Swapping first and last would turn the plane to face
    // outward.
    plane.normal = glm::normalize(glm::cross(last - middle, first - middle));
    plane.point = middle;
    plane.d = -glm::dot(plane.normal, middle);
    return plane;
}

// Without a geometry stage: twelve edges and six ticks, two vertices each.
constexpr GLsizei kViewLineVertices = 36;

} // namespace

Frustum::Frustum()
{
    shader = std::make_shared<Shader>();
    if (dialectHasGeometryShaders())
        linkStagesFromFiles(*shader, {{GL_VERTEX_SHADER, "assets/shader/frustumShader.vert"},
                                      {GL_GEOMETRY_SHADER, "assets/shader/frustumShader.geo"},
                                      {GL_FRAGMENT_SHADER, "assets/shader/frustumShader.frag"}});
    else // the vertex stage places the lines itself (frustumShader.vert, GL_ES)
        linkStagesFromFiles(*shader, {{GL_VERTEX_SHADER, "assets/shader/frustumShader.vert"},
                                      {GL_FRAGMENT_SHADER, "assets/shader/frustumShader.frag"}});

    // One point is drawn; the geometry stage builds the wire frame from the uniforms.
    const float points[6] = {-0.45f, 0.45f, 0.45f, 0.45f, 0.45f, -0.45f};
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(points), points, GL_STATIC_DRAW);
    // Left without attributes here; drawView sets them once it has looked up their location.
    glGenVertexArrays(1, &vao);
}

Frustum::~Frustum()
{
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
}

// The field of view is vertical and in degrees. With 90 degrees, aspect 2 and near 1, the
// half-angle tangent is 1, so the near rectangle is 1 half high and 2 half wide; at far 100 these
// are 100 and 200.
void Frustum::setLens(float fov, float aspectRatio, float nearPlane, float farPlane)
{
    nearDistance = nearPlane;
    farDistance = farPlane;
    aspect = aspectRatio;
    fovDegrees = fov;
    tanHalfFov = static_cast<float>(std::tan(static_cast<double>(fov) * 0.017453292519943295 * 0.5));
    nearHalfHeight = nearDistance * tanHalfFov;
    nearHalfWidth = nearHalfHeight * aspect;
    farHalfHeight = farDistance * tanHalfFov;
    farHalfWidth = farHalfHeight * aspect;
}

void Frustum::setView(const glm::vec3& eye, const glm::vec3& centre, const glm::vec3& up)
{
    // Points from the target to the eye, hence the minus signs below; eye and centre must differ.
    const glm::vec3 back = glm::normalize(eye - centre);
    const glm::vec3 right = glm::normalize(glm::cross(up, back));
    // Already unit length, being the cross product of two perpendicular unit vectors.
    const glm::vec3 trueUp = glm::cross(back, right);

    nearCenter = eye - back * nearDistance;
    farCenter = eye - back * farDistance;

    corners[kNearTopLeft] = nearCenter + trueUp * nearHalfHeight - right * nearHalfWidth;
    corners[kNearTopRight] = nearCenter + trueUp * nearHalfHeight + right * nearHalfWidth;
    corners[kNearBottomLeft] = nearCenter - trueUp * nearHalfHeight - right * nearHalfWidth;
    corners[kNearBottomRight] = nearCenter - trueUp * nearHalfHeight + right * nearHalfWidth;
    corners[kFarTopLeft] = farCenter + trueUp * farHalfHeight - right * farHalfWidth;
    corners[kFarTopRight] = farCenter + trueUp * farHalfHeight + right * farHalfWidth;
    corners[kFarBottomLeft] = farCenter - trueUp * farHalfHeight - right * farHalfWidth;
    corners[kFarBottomRight] = farCenter - trueUp * farHalfHeight + right * farHalfWidth;

    planes[kTop] = planeThrough(corners[kNearTopRight], corners[kNearTopLeft], corners[kFarTopLeft]);
    planes[kBottom] = planeThrough(corners[kNearBottomLeft], corners[kNearBottomRight], corners[kFarBottomRight]);
    planes[kLeft] = planeThrough(corners[kNearTopLeft], corners[kNearBottomLeft], corners[kFarBottomLeft]);
    planes[kRight] = planeThrough(corners[kNearBottomRight], corners[kNearTopRight], corners[kFarBottomRight]);
    planes[kNear] = planeThrough(corners[kNearTopLeft], corners[kNearTopRight], corners[kNearBottomRight]);
    planes[kFar] = planeThrough(corners[kFarTopRight], corners[kFarTopLeft], corners[kFarBottomLeft]);
}

// With radius 2, a distance of -3 ends the test as outside, -2 up to just under 2 marks it
// intersecting, and 2 or more leaves it inside. A sphere near an edge or corner can miss the
// volume yet lie wholly behind no single plane; it then counts as intersecting, so culling errs
// towards drawing.
SphereTest Frustum::testSphere(const glm::vec3& centre, float radius) const
{
    SphereTest result = SphereTest::Inside;
    for (const Plane& plane : planes) {
        const float s = plane.distance(centre);
        if (s < -radius)
            return SphereTest::Outside;
        // No early return: a later plane may still put the sphere outside.
        if (s < radius)
            result = SphereTest::Intersecting;
    }
    return result;
}

void Frustum::drawView(const Camera& camera)
{
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Negative when the linked program has no active attribute of this name.
    const GLint location = glGetAttribLocation(shader->program, "pos");
    if (location >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }

    shader->use();
    // This camera may differ from the one the volume was built for, which lets the volume be seen
    // from outside.
    shader->setUniform("mVP", camera.projectionMatrix * camera.viewMatrix);
    for (int i = 0; i < 8; ++i)
        shader->setUniform("frust[" + std::to_string(i) + "]", corners[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 6; ++i) {
        const Plane& plane = planes[static_cast<std::size_t>(i)];
        const std::string index = "[" + std::to_string(i) + "]";
        shader->setUniform("normal" + index, plane.normal);
        const GLint distanceLocation = shader->getUniformLocation("distance" + index);
        // The sign is flipped: the shader gets normal . point, the plane's offset from the origin
        // along its normal. A normal of (0, 0, -1) through (0, 0, -1) has d = -1 and sends 1. The
        // call relies on the program made current above.
        if (distanceLocation != -1)
            glUniform1f(distanceLocation, -plane.d);
        shader->setUniform("point" + index, plane.point);
    }

    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glPointSize(5.0f);
    // A debug view, like the wireframe: its lines are wide where the context draws wide lines.
    const bool wide = contextDrawsWideLines();
    if (wide)
        glLineWidth(kWireframeLineWidth);
    if (dialectHasGeometryShaders())
        glDrawArrays(GL_POINTS, 0, 1);
    else
        glDrawArrays(GL_LINES, 0, kViewLineVertices);
    // Line width is global GL state, so it is put back for later line drawing.
    if (wide)
        glLineWidth(1.0f);
}
