#version 430 core
// Drop shadow: one textured quad laid on the surface under a character, in world space.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

uniform mat4 viewProjMatrix;
uniform mat4 modelMatrix;

out vec2 texCoord;

void main()
{
    texCoord = uv;
    gl_Position = viewProjMatrix * modelMatrix * vec4(position, 1.0);
}
