#version 330 core
// Particle update, vertex stage: hands each particle unchanged to the geometry stage, which
// decides its fate. Attribute layout: the 48-byte particle record.

#ifdef GL_ES
// WebGL 2 has no geometry stage: here the vertex stage does its work (updateShader.geo, whose
// rules these are), one record in and one out, which transform feedback captures. A flake that
// would go is born again in its place at once instead (from the burst's seed, its index and where
// it was), so its slot keeps a flake; the new flakes of a burst are appended as natively, up to
// the buffers' size.
layout(location = 0) in vec3 positionPass;
layout(location = 1) in vec3 velocityPass;
layout(location = 2) in vec3 colorPass;
layout(location = 3) in float lifeTimePass;
layout(location = 4) in float sizePass;
layout(location = 5) in int typePass;

out vec3 positionOut;
out vec3 velocityOut;
out vec3 colorOut;
out float lifeTimeOut;
out float sizeOut;
flat out int typeOut;

uniform float timePassed;
uniform vec3 spawnPosition;
uniform vec3 positionRange;
uniform vec3 velocityMin;
uniform vec3 velocityRange;
uniform vec3 color;
uniform vec3 gravity;
uniform float lifeTimeMin;
uniform float lifeTimeRange;
uniform float size;
uniform int numOfParticles;
uniform vec3 randomSeed;
uniform bool spawnPass; // the second draw of a step: new flakes only

const int kEmitter = 0;
const int kFlake = 1;

const float kFadeMs = 800.0;
const float kPlayerDepth = 100.0;
const float kDragStartDepth = 55.0;
const float kDragFullDepth = 85.0;
const float kDriftSpeed = 0.010;     // terminal fall speed under full drag
const float kSwaySpeed = 0.0012;     // horizontal drift speed of a settled flake
const float kPuffResponseMs = 400.0; // how fast the spawn velocity dies away
const float kWrapDistance = 30.0;
const float kSizeVariation = 0.25;

uint hash(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint randomState = 0u;

// Uniform in [0, 1).
float random01()
{
    randomState = hash(randomState);
    return float(randomState >> 8) * (1.0 / 16777216.0);
}

vec3 random3()
{
    float x = random01();
    float y = random01();
    float z = random01();
    return vec3(x, y, z);
}

void emitParticle(vec3 position, vec3 velocity, vec3 particleColor, float lifeTime, float particleSize, int type)
{
    positionOut = position;
    velocityOut = velocity;
    colorOut = particleColor;
    lifeTimeOut = lifeTime;
    sizeOut = particleSize;
    typeOut = type;
}

// New flake i of this step's burst: its random numbers come from the burst's seed and i alone.
void spawnFlake(int i, uint extraSeed)
{
    uint burstSeed = hash(floatBitsToUint(randomSeed.x) ^
                          hash(floatBitsToUint(randomSeed.y) ^ hash(floatBitsToUint(randomSeed.z))));
    randomState = burstSeed ^ hash(uint(i) + 0x9e3779b9u) ^ extraSeed;
    vec3 position = spawnPosition + (random3() - 0.5) * positionRange;
    vec3 velocity = velocityMin + random3() * velocityRange;
    float lifeTime = lifeTimeMin + random01() * lifeTimeRange;
    float flakeSize = size * (1.0 + kSizeVariation * (2.0 * random01() - 1.0));
    emitParticle(position, velocity, vec3(0.0), lifeTime, flakeSize, kFlake);
}

bool updateFlake()
{
    float dt = timePassed;
    float lifeTime = lifeTimePass - dt;
    if (lifeTime <= 0.0)
        return false;

    vec3 position = positionPass;
    vec3 velocity = velocityPass + gravity * dt;

    // A phase of its own for every flake, from its size (which differs from flake to flake).
    float phase = float(hash(floatBitsToUint(sizePass)) >> 8) * (6.2831853 / 16777216.0);
    vec2 sway = kSwaySpeed * vec2(sin(lifeTime * 0.0011 + phase), cos(lifeTime * 0.0007 + 1.7 * phase));
    // The puff of the spawn velocity dies away: sideways into the sway, upwards at once, so that
    // the flakes start falling straight away.
    float damping = exp(-dt / kPuffResponseMs);
    velocity.xz = sway + (velocity.xz - sway) * damping;
    if (velocity.y > 0.0)
        velocity.y *= damping;

    // Quadratic drag, solved implicitly so that long steps (the 400 ms warm-up) stay stable.
    float depth = spawnPosition.y - position.y;
    float drag = length(gravity) / (kDriftSpeed * kDriftSpeed) * smoothstep(kDragStartDepth, kDragFullDepth, depth);
    velocity.y /= 1.0 + drag * abs(velocity.y) * dt;

    position += velocity * dt;

    vec3 flakeColor = colorPass;
    vec2 offset = position.xz - spawnPosition.xz;
    vec2 wrapped = mod(offset + kWrapDistance, 2.0 * kWrapDistance) - kWrapDistance;
    if (any(greaterThan(abs(offset), vec2(kWrapDistance)))) {
        position.xz = spawnPosition.xz + wrapped;
        flakeColor = vec3(0.0);
    }

    // Below the player's level the ground hides a flake: it fades out there and goes.
    depth = spawnPosition.y - position.y;
    vec3 fadeStep = color * (dt / kFadeMs);
    if (depth > kPlayerDepth) {
        flakeColor = max(flakeColor - fadeStep, vec3(0.0));
        if (all(lessThanEqual(flakeColor, vec3(0.0))))
            return false;
    } else {
        flakeColor = min(flakeColor + fadeStep, color);
    }
    emitParticle(position, velocity, flakeColor, lifeTime, sizePass, kFlake);
    return true;
}

void main()
{
    gl_PointSize = 1.0;
    if (spawnPass)
        spawnFlake(gl_VertexID, 0u);
    else if (typePass == kEmitter)
        emitParticle(positionPass, velocityPass, colorPass, lifeTimePass, sizePass, kEmitter);
    else if (!updateFlake())
        spawnFlake(gl_VertexID, hash(floatBitsToUint(positionPass.x) ^ hash(floatBitsToUint(positionPass.z))));
}
#else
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
#endif
