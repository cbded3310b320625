#version 430 core
// The sky dome and the water under it. Above the horizon a gradient from the horizon's colour to
// the zenith's, with a glow round the sun; below it the water at the ground's height, met along
// the view ray, with slow ripples and the sun's glint, fading into the horizon's colour with
// distance as the scene's objects do (fogFactor is cellShader.frag's), so that the edge of the
// world and the far plane never show as a cut.

in vec3 farPoint;

uniform vec3 camera_world;
uniform vec3 skyZenith;
uniform vec3 skyHorizon;
uniform vec3 sunDirection; // the way the sun's light travels
uniform vec3 sunColor;
uniform vec3 waterColor;
// Fog: where it starts, where it is whole (world units from the eye), and the water's height.
uniform vec3 fogRange;
// Milliseconds of game time, for the ripples; held while paused.
uniform float skyTime;

out vec4 fragColor;

// How quickly the gradient leaves the horizon's colour: below 1 the horizon band is narrow.
const float GRADIENT_CURVE = 0.55;
// The glow round the sun: its sharpness and strength, and the disc's size (cosine of its radius).
const float GLOW_SHARPNESS = 10.0;
const float GLOW_STRENGTH = 0.45;
const float SUN_DISC = 0.9994;

float fogFactor(float distance)
{
    float f = clamp((distance - fogRange.x) / max(fogRange.y - fogRange.x, 1.0), 0.0, 1.0);
    return f * (2.0 - f);
}

vec3 skyColour(vec3 ray)
{
    float towardsSun = max(dot(ray, -normalize(sunDirection)), 0.0);
    float up = clamp(ray.y, 0.0, 1.0);
    vec3 colour = mix(skyHorizon, skyZenith, pow(up, GRADIENT_CURVE));
    colour += sunColor * (GLOW_STRENGTH * pow(towardsSun, GLOW_SHARPNESS));
    colour += sunColor * smoothstep(SUN_DISC, SUN_DISC + 0.0003, towardsSun);
    return colour;
}

// Ripples in two crossing directions; their crests, cut into a flat band as the cel shading cuts
// light, read as a cartoon water surface that moves slowly.
vec3 waterColour(vec3 ray, vec3 hit)
{
    float t = skyTime * 0.001;
    float wave = sin(hit.x * 0.23 + t * 0.9) * sin(hit.z * 0.19 - t * 0.7)
               + 0.5 * sin((hit.x - hit.z) * 0.41 + t * 1.6);
    float w = max(fwidth(wave), 0.02);
    float crest = smoothstep(0.85 - w, 0.85 + w, wave);
    vec3 colour = waterColor * (0.85 + 0.35 * crest);
    // The sun's glint on the water: its reflection, broken by the ripples.
    vec3 mirrored = reflect(ray, vec3(0.0, 1.0, 0.0));
    float glint = pow(max(dot(mirrored, -normalize(sunDirection)), 0.0), 40.0);
    colour += sunColor * 0.5 * glint * (0.4 + 0.6 * crest);
    return colour;
}

void main()
{
    vec3 ray = normalize(farPoint - camera_world);
    float waterLevel = fogRange.z;
    vec3 colour;
    if (ray.y < 0.0 && camera_world.y > waterLevel) {
        float distance = (camera_world.y - waterLevel) / -ray.y;
        vec3 hit = camera_world + ray * distance;
        vec3 farAway = skyColour(normalize(vec3(ray.x, 0.0, ray.z) + vec3(1e-6)));
        colour = mix(waterColour(ray, hit), farAway, fogFactor(distance));
    } else {
        colour = skyColour(ray);
    }
    fragColor = vec4(min(colour, vec3(1.0)), 1.0);
}
