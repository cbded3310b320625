#version 430 core
// Frustum view: the one point drawn only starts the geometry stage, which reads everything else
// from the uniforms.

#ifdef GL_ES
// WebGL 2 has no geometry stage: there the view is drawn as 36 line vertices without attributes,
// each placed here from the uniforms, the same lines the geometry stage makes (frustumShader.geo).
uniform mat4 mVP;
uniform vec3 frust[8];
uniform vec3 normal[6];
// A point of each plane: ES forbids a name of a built-in ("distance") for the planes' distances.
uniform vec3 point[6];

out vec3 lineColor;

// The twelve edges: the near and far rectangles, then the sides.
const int kEdgeCorners[24] = int[24](0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7);
const ivec4 kFaces[6] = ivec4[6](ivec4(0, 1, 4, 5), ivec4(2, 3, 6, 7), ivec4(0, 2, 4, 6),
                                 ivec4(1, 3, 5, 7), ivec4(0, 1, 2, 3), ivec4(4, 5, 6, 7));

void main()
{
    vec3 worldPoint;
    if (gl_VertexID < 24) {
        worldPoint = frust[kEdgeCorners[gl_VertexID]];
        lineColor = vec3(1.0, 0.9, 0.1);
    } else {
        // The tick of face i: from the middle of the face, a tenth of the depth along its normal.
        int i = (gl_VertexID - 24) / 2;
        ivec4 f = kFaces[i];
        vec3 centre = 0.25 * (frust[f.x] + frust[f.y] + frust[f.z] + frust[f.w]);
        vec3 start = centre + dot(normal[i], point[i] - centre) * normal[i];
        float tick = 0.1 * length(frust[4] - frust[0]);
        worldPoint = start + float((gl_VertexID - 24) % 2) * tick * normal[i];
        lineColor = vec3(1.0, 0.3, 0.1);
    }
    gl_Position = mVP * vec4(worldPoint, 1.0);
}
#else
in vec2 pos;

void main()
{
    gl_Position = vec4(pos, 0.0, 1.0);
}
#endif
