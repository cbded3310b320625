#version 430 core
// Cel shading, vertex stage: skins the vertex (up to four bones) and hands world-space position,
// normal and texture coordinate to the fragment stage.
//
// Built as it is and in variants (render/ShaderVariants.h): with NO_SKINNING defined, for meshes
// without bones, the bone code is left out.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;

const int MAX_BONES = 100;

uniform mat4 viewProjMatrix;
uniform mat4 modelMatrix;
uniform mat3 normalMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;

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
    vec4 world = modelMatrix * local;
    worldPosition = world.xyz;
    worldNormal = normalMatrix * localNormal;
    texCoord = uv;
    gl_Position = viewProjMatrix * world;
}
