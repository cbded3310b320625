#version 430 core
// HUD sprites show their texture over the scene, or the flat diffuse colour when there is no
// texture. A sprite's texture is drawn on black: its brightness is its coverage, so its colour is
// premultiplied and the caller blends it with (ONE, ONE_MINUS_SRC_ALPHA): where the texture is
// lit the sprite is opaque, its own colour over snow, sky and trees alike; its black is see-through.

in vec2 texCoord;

uniform vec3 diffuseColor;
uniform int hasTexture;
uniform sampler2D textureSampler;

out vec4 fragColor;

void main()
{
    if (hasTexture == 0) {
        fragColor = vec4(diffuseColor, 1.0);
        return;
    }
    vec4 texel = texture(textureSampler, texCoord);
    // The heart's darkest red is about 0.3: from there on it covers fully; its soft rim fades.
    float coverage = smoothstep(0.0, 0.3, max(texel.r, max(texel.g, texel.b)));
    fragColor = vec4(texel.rgb, coverage);
}
