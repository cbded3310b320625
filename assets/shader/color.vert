#version 430 core
// Outline pass: the mesh, skinned like the fill pass, enlarged by modelScaleMatrix about its own
// origin; the back faces of this shell, drawn as wide lines, stick out around the filled mesh.
//
// On screen the enlargement is capped at a few pixels: 5 percent of a 15-unit snow block seen from
// close by is dozens of pixels, and the shell's lines would float beside the block instead of
// inking its edge. Small or distant meshes get the full 5 percent.
//
// Built as it is and in variants (render/ShaderVariants.h): with NO_SKINNING defined, for meshes
// without bones, the bone code is left out.

layout(location = 0) in vec3 position;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;

const int MAX_BONES = 100;

uniform mat4 viewProjMatrix;
uniform vec3 camera_world;
uniform mat4 modelMatrix;
uniform mat4 modelScaleMatrix;

// Largest outward shift of a shell vertex, in normalised device units (about 2.5 pixels of an
// 800-pixel window, so that the 5-pixel lines stay attached to the silhouette).
const float MAX_GROWTH = 0.006;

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
#ifndef NO_SKINNING
    if (hasBones != 0)
        local = skinMatrix() * local;
#endif
    vec4 grown = viewProjMatrix * modelScaleMatrix * local;
    vec4 base = viewProjMatrix * modelMatrix * local;
    if (grown.w > 0.0 && base.w > 0.0) {
        vec2 delta = grown.xy / grown.w - base.xy / base.w;
        float growth = length(delta);
        if (growth > MAX_GROWTH)
            grown.xy = (base.xy / base.w + delta * (MAX_GROWTH / growth)) * grown.w;
    }
    gl_Position = grown;
}
