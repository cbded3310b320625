#version 330 core
// HUD text: the glyph quad arrives in normalised device coordinates (renderText draws it without
// depth test). vertex.xy is the corner, vertex.zw its texture coordinate in the glyph bitmap.

layout(location = 0) in vec4 vertex;

out vec2 texCoords;

void main()
{
    gl_Position = vec4(vertex.xy, 0.0, 1.0);
    texCoords = vertex.zw;
}
