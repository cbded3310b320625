#version 430 core
// The sky: one triangle over the whole screen, at the far plane, drawn after the scene's solid
// objects with the depth test on, so that only the pixels nothing covers are shaded. Each pixel
// hands on the point of the far plane it sees; the fragment stage turns that into a view ray.

uniform mat4 inverseViewProj;

out vec3 farPoint;

void main()
{
    // Corners (-1,-1), (3,-1), (-1,3): the triangle covers the screen's square once.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 world = inverseViewProj * vec4(corner, 1.0, 1.0);
    farPoint = world.xyz / world.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
