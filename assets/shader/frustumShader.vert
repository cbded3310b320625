#version 430 core
// Frustum view: the one point drawn only starts the geometry stage, which reads everything else
// from the uniforms.

in vec2 pos;

void main()
{
    gl_Position = vec4(pos, 0.0, 1.0);
}
