#version 430 core
// HUD sprites: placements are already normalised device coordinates, so no camera is applied.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

uniform mat4 modelMatrix;

out vec2 texCoord;

void main()
{
    texCoord = uv;
    gl_Position = modelMatrix * vec4(position, 1.0);
}
