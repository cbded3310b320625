#version 430 core
// HUD sprites show their texture as it is (the caller's blending adds it onto the scene), or the
// flat diffuse colour when there is no texture.

in vec2 texCoord;

uniform vec3 diffuseColor;
uniform int hasTexture;
uniform sampler2D textureSampler;

out vec4 fragColor;

void main()
{
    fragColor = hasTexture != 0 ? texture(textureSampler, texCoord) : vec4(diffuseColor, 1.0);
}
