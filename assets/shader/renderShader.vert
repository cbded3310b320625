#version 430 core
// Particle drawing, vertex stage: every snowflake is a square of its size, spanned by the camera's
// right ("quad1") and down ("quad2") vectors, so it always faces the camera. The draw runs two
// triangles over four corners per particle, by index (0 1 2, 2 1 3; each corner shaded once) and
// no vertex attributes: vertex i reads particle i / 4 straight from the particle buffer, bound as
// storage buffer 0, and places corner i % 4 of it.
// The emitter (type 0) and flakes that are faded out or too close to the eye put all four corners
// outside the view, where the clipper drops them before anything is rasterised.
//
// This replaces a geometry stage that made the four corners from one point: the same squares,
// without a stage that software rasterisers run one primitive at a time.

// The 48-byte particle record as 12 words: position 0-2, velocity 3-5, colour 6-8, life 9,
// size 10, type 11 (an int, read through its bits).
// GLSL ES 3.00 (WebGL 2) has no storage buffers: there a particle's record comes as vertex
// attributes, from one copy of it a corner, copy c of particle p being vertex c * copyStride + p.
#ifdef GL_ES
uniform int copyStride;
layout(location = 0) in vec3 particlePosition;
layout(location = 2) in vec3 particleColor;
layout(location = 3) in float particleLife;
layout(location = 4) in float particleSize;
layout(location = 5) in int particleType;
#else
layout(std430, binding = 0) readonly buffer Particles {
    float particleWords[];
};
const int kWordsPerParticle = 12;
#endif

uniform mat4 mvp;
uniform vec3 quad1;
uniform vec3 quad2;

out vec2 uv;
out vec3 flakeColor;
out float opacity;

// Flakes closer to the eye than this fade away, so that none fills the screen as a white blot.
const float kNearFadeStart = 1.0;
const float kNearFadeEnd = 4.0;
// A flake fades out over the last part of its life (ms) instead of vanishing.
const float kLifeFadeMs = 800.0;

// The corners of a square, as (right, down) multiples of half its size.
const vec2 kCorners[4] = vec2[](vec2(-1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(1.0, 1.0));

#ifndef GL_ES
float word(int base, int offset)
{
    return particleWords[base + offset];
}
#endif

void main()
{
#ifdef GL_ES
    vec2 corner = kCorners[gl_VertexID / copyStride];
    vec3 centre = particlePosition;
    vec3 color = particleColor;
    float lifeTime = particleLife;
    float size = particleSize;
    int type = particleType;
#else
    int base = (gl_VertexID / 4) * kWordsPerParticle;
    vec2 corner = kCorners[gl_VertexID % 4];
    vec3 centre = vec3(word(base, 0), word(base, 1), word(base, 2));
    vec3 color = vec3(word(base, 6), word(base, 7), word(base, 8));
    float lifeTime = word(base, 9);
    float size = word(base, 10);
    int type = floatBitsToInt(word(base, 11));
#endif

    // For a perspective projection w is the distance in front of the camera.
    float distance = (mvp * vec4(centre, 1.0)).w;
    float fade = smoothstep(kNearFadeStart, kNearFadeEnd, distance) * clamp(lifeTime / kLifeFadeMs, 0.0, 1.0);
    if (type == 0 || all(lessThanEqual(color, vec3(0.0))) || fade <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        uv = vec2(0.0);
        flakeColor = vec3(0.0);
        opacity = 0.0;
        return;
    }

    vec3 right = quad1 * (0.5 * size);
    vec3 down = quad2 * (0.5 * size);
    gl_Position = mvp * vec4(centre + corner.x * right + corner.y * down, 1.0);
    uv = corner * 0.5 + 0.5;
    flakeColor = color;
    opacity = fade;
}
