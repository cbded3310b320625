#version 330 core
// Particle drawing, fragment stage: a soft round flake. The sprite texture gives the flake's
// shape (its alpha and its brightness both count, so a white sprite on a transparent background
// and a bright sprite on black both work); a radial falloff keeps every flake round and soft
// edged. Drawn with additive blending: the flake's colour, weighted by alpha, is added to the
// scene, and kPeakOpacity keeps even a flake's centre from adding full white.

in vec2 uv;
in vec3 flakeColor;
in float opacity;

uniform sampler2D sampler;

out vec4 fragColor;

const float kPeakOpacity = 0.75;

void main()
{
    vec4 texel = texture(sampler, uv);
    float shape = texel.a * max(texel.r, max(texel.g, texel.b));
    float radius = length(uv * 2.0 - 1.0);
    float falloff = 1.0 - smoothstep(0.35, 1.0, radius);
    float alpha = shape * falloff * opacity * kPeakOpacity;
    if (alpha <= 0.002)
        discard;
    fragColor = vec4(flakeColor, alpha);
}
