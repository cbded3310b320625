#version 330 core
// HUD text: the glyph bitmap's red channel is the coverage, drawn in "textColor".

in vec2 texCoords;

uniform sampler2D text;
uniform vec3 textColor;

out vec4 color;

void main()
{
    color = vec4(textColor, texture(text, texCoords).r);
}
