#version 330 core
// Particle update, vertex stage: hands each particle unchanged to the geometry stage, which
// decides its fate. Attribute layout: the 48-byte particle record.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 velocity;
layout(location = 2) in vec3 color;
layout(location = 3) in float lifeTime;
layout(location = 4) in float size;
layout(location = 5) in int type;

out vec3 positionPass;
out vec3 velocityPass;
out vec3 colorPass;
out float lifeTimePass;
out float sizePass;
flat out int typePass;

void main()
{
    positionPass = position;
    velocityPass = velocity;
    colorPass = color;
    lifeTimePass = lifeTime;
    sizePass = size;
    typePass = type;
}
