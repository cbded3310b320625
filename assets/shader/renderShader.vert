#version 330 core
// Particle drawing, vertex stage: passes each particle on to the geometry stage, which turns it
// into a camera-facing quad. Velocity (location 1) is not needed for drawing.

layout(location = 0) in vec3 position;
layout(location = 2) in vec3 color;
layout(location = 3) in float lifeTime;
layout(location = 4) in float size;
layout(location = 5) in int type;

out vec3 positionPass;
out vec3 colorPass;
out float lifeTimePass;
out float sizePass;
flat out int typePass;

void main()
{
    positionPass = position;
    colorPass = color;
    lifeTimePass = lifeTime;
    sizePass = size;
    typePass = type;
}
