#version 430 core
// Outline pass: the mesh, skinned like the fill pass, enlarged by modelScaleMatrix about its own
// origin; the back faces of this shell, drawn as wide lines, stick out around the filled mesh.

layout(location = 0) in vec3 position;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;

const int MAX_BONES = 100;

uniform mat4 viewProjMatrix;
uniform vec3 camera_world;
uniform mat4 modelMatrix;
uniform mat4 modelScaleMatrix;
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
    return total > 0.0 ? skin / total : mat4(1.0);
}

void main()
{
    vec4 local = vec4(position, 1.0);
    if (hasBones != 0)
        local = skinMatrix() * local;
    gl_Position = viewProjMatrix * modelScaleMatrix * local;
}
