#version 430 core
// Frustum view: the twelve edges of the view volume, and a short tick along each plane's inward
// normal, from the eight corners and six planes in world space ("point" is not needed).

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
    // Inward normals from the middle of each face, a tenth of the frustum's depth long.
    const ivec4 faces[6] = ivec4[6](ivec4(0, 1, 4, 5), ivec4(2, 3, 6, 7), ivec4(0, 2, 4, 6),
                                    ivec4(1, 3, 5, 7), ivec4(0, 1, 2, 3), ivec4(4, 5, 6, 7));
    float tick = 0.1 * length(frust[4] - frust[0]);
    currentColor = vec3(1.0, 0.3, 0.1);
    for (int i = 0; i < 6; ++i) {
        ivec4 f = faces[i];
        vec3 centre = 0.25 * (frust[f.x] + frust[f.y] + frust[f.z] + frust[f.w]);
        // On the plane normal . x = distance; a no-op for a consistent frustum, but it keeps the
        // tick on the plane the culling actually uses.
        vec3 start = centre + (distance[i] - dot(normal[i], centre)) * normal[i];
        emit(start);
        emit(start + tick * normal[i]);
        EndPrimitive();
    }
}
