#pragma once
// Skeletal animation of a skinned Geometry.

class Geometry;
class Shader;

void animateSkeleton(Geometry& geometry, bool animate, float elapsed, Shader& program);
void uploadBoneTransforms(const Geometry& geometry, Shader& program);
