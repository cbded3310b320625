#version 430 core
// Outline pass: the hull of the mesh, skinned like the fill pass. Each vertex is pushed outward on
// screen, along its normal as the screen sees it, by a fixed number of pixels; the pass draws the
// hull's back faces filled with the ink colour, and the rim that sticks out beside the filled mesh
// is the outline: equally wide near and far, on every driver.
//
// The push follows "outlineNormal", the normals of all vertices at one place averaged (attribute
// 5), so that the split vertices of a hard edge move together and the hull has no cracks there.
// There the push grows as a mitre does (by 1 / cos of the angle between the vertex's own normal
// and the averaged one, at most twice), so that the faces beside a hard edge keep the full width
// instead of the smaller share of it that a diagonal push gives them. The mitre is worked out
// when the mesh is loaded and comes in the attribute's w (render/Geometry: outlineMitre).
// It happens in clip space: x and y move by the pixel offset times w, z and w stay, so the hull's
// depth is that of the mesh.
//
// Built as it is and in variants (render/ShaderVariants.h): with NO_SKINNING defined, for meshes
// without bones, the bone code is left out; with DEPTH_ONLY the vertex is not pushed at all, and
// the program draws the mesh's own surface, as the fill program places it, for a pass that writes
// only depth (a see-through mesh's nearest surface). No normal and nothing else is passed on, so
// such a pass costs the rasteriser the least per triangle.

layout(location = 0) in vec3 position;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 boneWeights;
layout(location = 5) in vec4 outlineNormal; // w: the mitre

const int MAX_BONES = 100;

uniform mat4 viewProjMatrix;
uniform vec3 camera_world;
uniform mat4 modelMatrix;
uniform mat3 normalMatrix;
// As in the fill (cellShader.vert): row firstInstance + i of the instance table places instance i
// of an instanced draw; -1, the uniforms place the one mesh.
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
// The viewport's width and height, and the outline's width, all in pixels (set before every
// outline draw; the start value serves desktop GL's tools, ES has none).
uniform vec3 outlineScreen = vec3(800.0, 800.0, 4.0);

#ifndef DEPTH_ONLY
// Where the hull's vertex lies before its push, for the fog (color.frag).
out vec3 worldPosition;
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
    vec3 localNormal = outlineNormal.xyz;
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
    vec4 clip = viewProjMatrix * world;
#ifdef DEPTH_ONLY
    gl_Position = clip;
#else
    worldPosition = world.xyz;
    vec4 clipNormal = viewProjMatrix * vec4(normalTransform * localNormal, 0.0);
    // Where the normal points on screen: the change of x/w and y/w along it (times w squared),
    // in pixels.
    vec2 screenNormal = (clipNormal.xy * clip.w - clip.xy * clipNormal.w) * outlineScreen.xy;
    float pixels = length(screenNormal);
    if (clip.w > 0.0 && pixels > 0.0)
        clip.xy += screenNormal / pixels * (2.0 * outlineScreen.z * outlineNormal.w) / outlineScreen.xy * clip.w;
    gl_Position = clip;
#endif
}
