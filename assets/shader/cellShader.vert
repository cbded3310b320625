#version 430 core
// Cel shading, vertex stage: skins the vertex (up to four bones) and hands world-space position,
// normal and texture coordinate to the fragment stage. The mesh's place comes from its uniforms,
// or from the instance table when copies of it are drawn at once (render/MeshPass).
//
// Built as it is and in variants (render/ShaderVariants.h): with NO_SKINNING defined, for meshes
// without bones, the bone code is left out; with FACE_LIGHT, for flat-shaded meshes, the suns'
// bands are worked out here, once a corner, instead of on every fragment.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;

const int MAX_BONES = 100;

uniform mat4 viewProjMatrix;
uniform mat4 modelMatrix;
uniform mat3 normalMatrix;

// Copies of one mesh drawn as one instanced draw take their places from a table instead of the
// two matrices above: instance i of the draw is row firstInstance + i. -1: one mesh, the uniforms.
// GLSL ES 3.00 (WebGL 2) has no storage buffers: there the table is left out, and without its
// "firstInstance" the mesh pass draws every mesh through the uniforms.
#ifndef GL_ES
uniform int firstInstance = -1;
struct MeshInstance {
    mat4 model;
    mat3 normal;
};
layout(std430, binding = 1) readonly buffer MeshInstances {
    MeshInstance meshInstances[];
};
#endif

out vec3 worldPosition;
// A flat-shaded mesh's face takes the normal of its last corner (the corner the mesh's list for
// this variant gives the face's own normal; its other corners may be another face's vertices).
#ifdef FACE_LIGHT
flat out vec3 worldNormal;
#else
out vec3 worldNormal;
#endif
out vec2 texCoord;

#ifdef FACE_LIGHT
const int MAX_LIGHTS = 4;
uniform vec3 dl_direction[MAX_LIGHTS];
uniform vec3 dl_color[MAX_LIGHTS];
#ifndef DL_COUNT
uniform int dl_count;
#define DL_COUNT dl_count
#endif
// The suns' light (rgb) and the strongest sun's band (a) of the face: the three corners of a face
// of a flat-shaded mesh share its normal, so the fragment stage, which would work out the same
// value on every fragment of the face, takes it as it is.
flat out vec4 faceLight;

// As band() in cellShader.frag, whose smoothing width is its floor there: the light of a flat face
// does not change across it.
float band(float intensity)
{
    const float w = 0.001;
    float level = 0.0;
    level += 0.40 * smoothstep(0.10 - w, 0.10 + w, intensity);
    level += 0.30 * smoothstep(0.45 - w, 0.45 + w, intensity);
    level += 0.30 * smoothstep(0.80 - w, 0.80 + w, intensity);
    return level;
}

vec4 sunsOnFace(vec3 n)
{
    vec3 light = vec3(0.0);
    float sunLight = 0.0;
    for (int i = 0; i < min(DL_COUNT, MAX_LIGHTS); ++i) {
        vec3 towardsLight = normalize(-dl_direction[i]);
        float intensity = band(max(dot(n, towardsLight), 0.0));
        light += intensity * dl_color[i];
        sunLight = max(sunLight, intensity);
    }
    return vec4(light, sunLight);
}
#endif

#ifndef NO_SKINNING
uniform int hasBones;
uniform mat4 boneTransforms[MAX_BONES];

mat4 skinMatrix()
{
    mat4 skin = mat4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        int bone = boneIds[i];
        if (bone >= 0 && bone < MAX_BONES && boneWeights[i] > 0.0) {
            skin += boneTransforms[bone] * boneWeights[i];
            total += boneWeights[i];
        }
    }
    // A vertex that no bone moves, or whose bones were never uploaded (their matrices are all
    // zero, while a blend of real bone matrices keeps w), stays where the mesh put it.
    if (total <= 0.0)
        return mat4(1.0);
    skin /= total;
    return abs(skin[3][3]) < 0.5 ? mat4(1.0) : skin;
}
#endif

void main()
{
    vec4 local = vec4(position, 1.0);
    vec3 localNormal = normal;
#ifndef NO_SKINNING
    if (hasBones != 0) {
        mat4 skin = skinMatrix();
        local = skin * local;
        localNormal = mat3(skin) * localNormal;
    }
#endif
    mat4 model = modelMatrix;
    mat3 normalTransform = normalMatrix;
#ifndef GL_ES
    if (firstInstance >= 0) {
        model = meshInstances[firstInstance + gl_InstanceID].model;
        normalTransform = meshInstances[firstInstance + gl_InstanceID].normal;
    }
#endif
    vec4 world = model * local;
    worldPosition = world.xyz;
    worldNormal = normalTransform * localNormal;
    texCoord = uv;
#ifdef FACE_LIGHT
    faceLight = sunsOnFace(normalize(worldNormal));
#endif
    gl_Position = viewProjMatrix * world;
}
