#version 430 core
// Frustum view: the twelve edges of the view volume, and a short tick along each plane's inward
// normal, from the eight corners and six planes in world space.

layout(points) in;
layout(line_strip, max_vertices = 30) out;

uniform mat4 mVP;
// near top left, near top right, near bottom left, near bottom right, then the same far.
uniform vec3 frust[8];
// top, bottom, left, right, near, far
uniform vec3 normal[6];
uniform float distance[6];
uniform vec3 point[6];

out vec3 lineColor;

// Outputs are undefined after EmitVertex, so every vertex sets its colour again.
vec3 currentColor = vec3(1.0, 0.9, 0.1);

void emit(vec3 worldPoint)
{
    gl_Position = mVP * vec4(worldPoint, 1.0);
    lineColor = currentColor;
    EmitVertex();
}

void corner(int i)
{
    emit(frust[i]);
}

void edge(int a, int b)
{
    corner(a);
    corner(b);
    EndPrimitive();
}

void main()
{
    // Near and far rectangles.
    corner(0); corner(1); corner(3); corner(2); corner(0); EndPrimitive();
    corner(4); corner(5); corner(7); corner(6); corner(4); EndPrimitive();
    // Side edges.
    edge(0, 4);
    edge(1, 5);
    edge(2, 6);
    edge(3, 7);
    // Inward normals, a tenth of the frustum's depth long, from each plane's reference point.
    float tick = 0.1 * length(frust[4] - frust[0]);
    currentColor = vec3(1.0, 0.3, 0.1);
    for (int i = 0; i < 6; ++i) {
        // The plane equation normal . x = distance holds on the plane; project the reference
        // point onto it so that the tick starts exactly on the face.
        vec3 start = point[i] + (distance[i] - dot(normal[i], point[i])) * normal[i];
        emit(start);
        emit(start + tick * normal[i]);
        EndPrimitive();
    }
}
