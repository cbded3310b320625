#version 330 core
// Particle drawing, geometry stage: expands each snowflake into a square of its size, spanned by
// the camera's right ("quad1") and down ("quad2") vectors, so it always faces the camera. The
// emitter (type 0) and flakes that are fully faded out draw nothing.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in vec3 positionPass[];
in vec3 colorPass[];
in float lifeTimePass[];
in float sizePass[];
flat in int typePass[];

out vec2 uv;
out vec3 flakeColor;
out float opacity;

uniform mat4 mvp;
uniform vec3 quad1;
uniform vec3 quad2;

// Flakes closer to the eye than this fade away, so that none fills the screen as a white blot.
const float kNearFadeStart = 1.0;
const float kNearFadeEnd = 4.0;
// A flake fades out over the last part of its life (ms) instead of vanishing.
const float kLifeFadeMs = 800.0;

void main()
{
    if (typePass[0] == 0 || all(lessThanEqual(colorPass[0], vec3(0.0))))
        return;

    vec3 centre = positionPass[0];
    // For a perspective projection w is the distance in front of the camera.
    float distance = (mvp * vec4(centre, 1.0)).w;
    float fade = smoothstep(kNearFadeStart, kNearFadeEnd, distance) * clamp(lifeTimePass[0] / kLifeFadeMs, 0.0, 1.0);
    if (fade <= 0.0)
        return;

    vec3 right = quad1 * (0.5 * sizePass[0]);
    vec3 down = quad2 * (0.5 * sizePass[0]);
    vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 corner = corners[i];
        gl_Position = mvp * vec4(centre + corner.x * right + corner.y * down, 1.0);
        uv = corner * 0.5 + 0.5;
        flakeColor = colorPass[0];
        opacity = fade;
        EmitVertex();
    }
    EndPrimitive();
}
