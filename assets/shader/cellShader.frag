#version 430 core
// Cel shading, fragment stage: each light's diffuse term is cut into a few flat bands, over an
// ambient floor, so that shaded sides stay readable and lit sides read as clean cartoon shapes.
//
// Built as it is and in variants (render/ShaderVariants.h) that fix at compile time what this
// program otherwise decides on every fragment: DL_COUNT and PL_COUNT give the number of suns and
// lamps in place of "dl_count" and "pl_count"; NO_TEXTURE and NO_HIGHLIGHT leave out the texture
// and the highlight, for materials without them; FACE_LIGHT takes the suns' bands from the vertex
// stage, for flat-shaded meshes, whose faces have one light each.
//
// After the light, the level's look: far surfaces fade into the horizon's colour (the sky pass,
// sky.frag, fades its water the same way), what lies under the water's surface takes the water's
// colour, and the faces of the level's blocks get inked borders, so that a step reads against the
// step below it and not only against the sky.

in vec3 worldPosition;
#ifdef FACE_LIGHT
flat in vec3 worldNormal;
#else
in vec3 worldNormal;
#endif
in vec2 texCoord;
#ifdef FACE_LIGHT
flat in vec4 faceLight;
#endif

const int MAX_LIGHTS = 4;

uniform vec3 camera_world;
uniform vec3 diffuseColor;
uniform float ambientReflection;
uniform float diffuseReflection;
uniform float specularReflection;
uniform float shininess;
uniform int hasTexture;
uniform int hasSpecMap;
uniform int levels;
uniform sampler2D textureSampler;

uniform vec3 dl_direction[MAX_LIGHTS];
uniform vec3 dl_color[MAX_LIGHTS];
uniform vec3 pl_position[MAX_LIGHTS];
uniform vec3 pl_color[MAX_LIGHTS];
uniform vec3 pl_attenuation[MAX_LIGHTS];
uniform int sl_count;
#ifndef DL_COUNT
uniform int dl_count;
#define DL_COUNT dl_count
#endif
#ifndef PL_COUNT
uniform int pl_count;
#define PL_COUNT pl_count
#endif

// The level's look, set every frame (render/LevelLook). fogRange: where the fog starts and where
// it is whole, in world units from the eye, and the water's height. The start values serve
// desktop GL's tools and tests that set none: no fog, no water.
uniform vec3 fogRange = vec3(1.0e9, 2.0e9, -1.0e9);
uniform vec3 fogColor;
uniform vec3 waterColor;
// The light in the shade, the ambient's colour: a night's is dark and blue.
uniform vec3 shadeColor = vec3(1.0);
// 0: a model's surface; 1: a block's faces, each a whole texture (render/Geometry: makeBox), whose
// borders are inked; 2: an ice block's, inked in blue and tinted.
uniform int boxStyle;

out vec4 fragColor;

// Shadowed sides keep at least this share of their colour, even with no ambient set.
const float AMBIENT_FLOOR = 0.35;

// Light intensity 0..1 to one of four flat levels; the edges are smoothed over about a pixel so
// that the bands are crisp without stair-stepping.
float band(float intensity)
{
    float w = max(fwidth(intensity), 0.001);
    float level = 0.0;
    level += 0.40 * smoothstep(0.10 - w, 0.10 + w, intensity);
    level += 0.30 * smoothstep(0.45 - w, 0.45 + w, intensity);
    level += 0.30 * smoothstep(0.80 - w, 0.80 + w, intensity);
    return level;
}

// The border of a block's face, in pixels from its edge whatever the distance or angle.
const float EDGE_PIXELS = 1.25;
// How dark a border is (the share of the ink), and the ink of snow and of ice.
const float EDGE_STRENGTH = 0.75;
const vec3 SNOW_INK = vec3(0.10, 0.11, 0.18);
const vec3 ICE_INK = vec3(0.08, 0.22, 0.38);
// Ice is snow's white with a cold tint, so that a floe reads apart from a snow bank.
const vec3 ICE_TINT = vec3(0.72, 0.88, 1.0);
// The band over which a surface goes under the water: from this far above the surface, where it
// starts to look wet, to this far below, where it is the water's colour.
const float WET_ABOVE = 0.3;
const float WET_BELOW = 0.8;

float fogFactor(float distance)
{
    float f = clamp((distance - fogRange.x) / max(fogRange.y - fogRange.x, 1.0), 0.0, 1.0);
    return f * (2.0 - f);
}

float faceBorder(vec2 uv)
{
    vec2 perPixel = max(fwidth(uv), vec2(1.0e-5));
    vec2 pixels = min(uv, 1.0 - uv) / perPixel;
    return 1.0 - smoothstep(EDGE_PIXELS - 0.5, EDGE_PIXELS + 0.5, min(pixels.x, pixels.y));
}

vec3 levelLook(vec3 color)
{
    if (boxStyle != 0) {
        vec3 ink = boxStyle == 2 ? ICE_INK : SNOW_INK;
        color = mix(color, ink, EDGE_STRENGTH * faceBorder(texCoord));
    }
    float wet = smoothstep(-WET_ABOVE, WET_BELOW, fogRange.z - worldPosition.y);
    color = mix(color, waterColor, 0.85 * wet);
    return mix(color, fogColor, fogFactor(length(worldPosition - camera_world)));
}

void main()
{
    vec3 n = normalize(worldNormal);
#ifdef NO_TEXTURE
    vec3 base = diffuseColor;
#else
    vec3 base = hasTexture != 0 ? texture(textureSampler, texCoord).rgb : diffuseColor;
#endif
    if (boxStyle == 2)
        base *= ICE_TINT;

#ifdef FACE_LIGHT
    vec3 light = faceLight.rgb;
    float sunLight = faceLight.a;
#else
    vec3 light = vec3(0.0);
    float sunLight = 0.0;
    for (int i = 0; i < min(DL_COUNT, MAX_LIGHTS); ++i) {
        vec3 towardsLight = normalize(-dl_direction[i]);
        float intensity = band(max(dot(n, towardsLight), 0.0));
        light += intensity * dl_color[i];
        sunLight = max(sunLight, intensity);
    }
#endif
    for (int i = 0; i < min(PL_COUNT, MAX_LIGHTS); ++i) {
        vec3 toLight = pl_position[i] - worldPosition;
        float lightDistance = length(toLight);
        vec3 k = pl_attenuation[i];
        float attenuation = 1.0 / max(k.x + k.y * lightDistance + k.z * lightDistance * lightDistance, 1.0);
        float intensity = band(max(dot(n, toLight / max(lightDistance, 1e-4)), 0.0) * attenuation);
        light += intensity * pl_color[i];
    }

    float ambient = max(ambientReflection, AMBIENT_FLOOR);
    vec3 color = base * (ambient * shadeColor + diffuseReflection * light);

#ifndef NO_HIGHLIGHT
    // A small hard highlight where the sun is strongest, for shiny materials only.
    if (specularReflection > 0.0 && shininess >= 1.0 && DL_COUNT > 0) {
        vec3 towardsEye = normalize(camera_world - worldPosition);
        vec3 halfway = normalize(towardsEye + normalize(-dl_direction[0]));
        float highlight = pow(max(dot(n, halfway), 0.0), shininess);
        float w = max(fwidth(highlight), 0.001);
        color += 0.25 * min(specularReflection, 1.0) * smoothstep(0.5 - w, 0.5 + w, highlight) * sunLight * dl_color[0];
    }
#endif

    fragColor = vec4(levelLook(min(color, vec3(1.0))), 1.0);
}
