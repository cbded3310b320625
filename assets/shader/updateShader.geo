#version 330 core
// Particle update, geometry stage: ages, moves, fades and kills the snowflakes (type 1) and spawns
// new ones. The pass runs with rasterisation discarded; what this stage emits is captured by
// transform feedback into the other particle buffer, in emission order, so the emitter (type 0),
// which always emits itself first, stays the first particle of every buffer, and the flakes of a
// burst follow the survivors.
//
// Units: world units, milliseconds, velocities in units per ms.
//
// The life of a flake:
// - It appears in the box "positionRange" around "spawnPosition", with a velocity from the box
//   "velocityMin" + "velocityRange", a life of "lifeTimeMin" + up to "lifeTimeRange" and a size
//   within 25 % of "size". It starts invisible.
// - Its colour is also its visibility: it rises to "color" over kFadeMs after the flake appears
//   and sinks back to black over kFadeMs before the flake is removed below the player, so flakes
//   never pop in or out (the render pass blends additively, black adds nothing; it also fades a
//   flake out over the last part of its life).
// - The emitter sits kPlayerDepth above the player. Up there, far outside the player camera's
//   view, flakes drop freely under "gravity"; from kDragStartDepth down, air drag builds up and
//   brakes them to a drift of kDriftSpeed around the player.
// - The initial puff of "velocityMin"/"velocityRange" dies away within a few hundred ms: upwards,
//   so that the flakes reach the player within the 8 s of warm-up at start-up, and sideways into a
//   slow sway, so that they stay in a column around the emitter.
// - Below the player's level, where the ground hides them, flakes fade out and go; the few that
//   stay up longer go at the end of their life. A flake thus lives about 10 s; at 80 flakes per
//   100 ms that keeps the population near 8000, under the 10000 the buffers hold.
// - The snow follows the player: a flake that ends up more than kWrapDistance away horizontally
//   moves to the opposite side of the column and fades in again there.

layout(points) in;
// One point in, at most one point out. The update runs as two draws inside one feedback: first
// every live particle (the emitter emits itself, a flake its next state or nothing), then, with
// "spawnPass" set, one point per new flake of this step, whose index is gl_PrimitiveIDIn. A
// software rasteriser reserves room for max_vertices outputs of every input primitive, so
// keeping it at one keeps the pass small.
layout(points, max_vertices = 1) out;

in vec3 positionPass[];
in vec3 velocityPass[];
in vec3 colorPass[];
in float lifeTimePass[];
in float sizePass[];
flat in int typePass[];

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
    EmitVertex();
    EndPrimitive();
}

// New flake i of this step's burst: its random numbers come from the burst's seed and i alone.
void spawnFlake(int i)
{
    if (i >= numOfParticles)
        return;
    uint burstSeed = hash(floatBitsToUint(randomSeed.x) ^
                          hash(floatBitsToUint(randomSeed.y) ^ hash(floatBitsToUint(randomSeed.z))));
    randomState = burstSeed ^ hash(uint(i) + 0x9e3779b9u);
    vec3 position = spawnPosition + (random3() - 0.5) * positionRange;
    vec3 velocity = velocityMin + random3() * velocityRange;
    float lifeTime = lifeTimeMin + random01() * lifeTimeRange;
    float flakeSize = size * (1.0 + kSizeVariation * (2.0 * random01() - 1.0));
    emitParticle(position, velocity, vec3(0.0), lifeTime, flakeSize, kFlake);
}

void updateFlake()
{
    float dt = timePassed;
    float lifeTime = lifeTimePass[0] - dt;
    if (lifeTime <= 0.0)
        return;

    vec3 position = positionPass[0];
    vec3 velocity = velocityPass[0] + gravity * dt;

    // A phase of its own for every flake, from its size (which differs from flake to flake).
    float phase = float(hash(floatBitsToUint(sizePass[0])) >> 8) * (6.2831853 / 16777216.0);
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

    vec3 flakeColor = colorPass[0];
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
            return;
    } else {
        flakeColor = min(flakeColor + fadeStep, color);
    }
    emitParticle(position, velocity, flakeColor, lifeTime, sizePass[0], kFlake);
}

void main()
{
    if (spawnPass)
        spawnFlake(gl_PrimitiveIDIn);
    else if (typePass[0] == kEmitter)
        emitParticle(positionPass[0], velocityPass[0], colorPass[0], lifeTimePass[0], sizePass[0], kEmitter);
    else
        updateFlake();
}
