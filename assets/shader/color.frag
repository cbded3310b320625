#version 430 core
// The outline colour, filling the hull: a near-black ink with a hint of blue, like the night sky
// over snow, fading into the horizon's colour with distance as the fill does (cellShader.frag).
// The DEPTH_ONLY variant (see color.vert) writes no colour at all.

#ifndef DEPTH_ONLY
in vec3 worldPosition;

uniform vec3 camera_world;
uniform vec3 fogRange = vec3(1.0e9, 2.0e9, -1.0e9);
uniform vec3 fogColor;

float fogFactor(float distance)
{
    float f = clamp((distance - fogRange.x) / max(fogRange.y - fogRange.x, 1.0), 0.0, 1.0);
    return f * (2.0 - f);
}
#endif

out vec4 fragColor;

void main()
{
#ifndef DEPTH_ONLY
    vec3 ink = vec3(0.04, 0.04, 0.08);
    fragColor = vec4(mix(ink, fogColor, fogFactor(length(worldPosition - camera_world))), 1.0);
#endif
}
