#pragma once
// GPU particle system (the falling snow). Particles live only in two GPU buffers: each update runs
// every particle through a transform-feedback program that ages, moves and kills them into the
// other buffer, and a second draw of the same program appends the step's new flakes; the render
// program draws the live buffer as camera-facing quads, reading the particles as a storage buffer
// (six vertices a particle, no vertex attributes). The CPU only learns the particle count, from a
// query. All times are in milliseconds.

#include <cstdint>
#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Shader;
class Camera;

// One particle as the GPU stores it: 48 bytes, interleaved, one vertex attribute per field.
struct Particle {
    glm::vec3 position{0.0f}; // location 0
    glm::vec3 velocity{0.0f}; // location 1, units per ms
    glm::vec3 color{0.0f};    // location 2
    float lifeTime = 0.0f;    // location 3, ms
    float size = 0.0f;        // location 4
    std::int32_t type = 0;    // location 5, integer attribute; 0 is the emitter
};
static_assert(sizeof(Particle) == 48, "the particle layout is shared with the shaders");

// Transform-feedback outputs of the update program, in the order of the Particle fields.
inline constexpr const char* kParticleVaryings[] = {"positionOut", "velocityOut", "colorOut",
                                                    "lifeTimeOut", "sizeOut",     "typeOut"};

// The random seed range handed to the update program.
inline constexpr float kSeedMin = -10.0f;
inline constexpr float kSeedMax = 20.0f;

// A float in [min, max) built from four successive values of the C runtime's rand() sequence, one
// byte each (mod 255). The sequence is the one an unseeded rand() gives, but drawn from a state of
// the snow's own: the GL driver calls rand() too, as often as its shader cache makes it, and
// would otherwise move every flake from one run to the next.
float randomFloat(float min, float max);
// Starts the sequence again from its beginning, as at the start of the process.
void restartRandomSequence();

class ParticleSystem {
public:
    GLuint transformFeedback = 0;
    GLuint buffers[2] = {0, 0};
    GLuint vaos[2] = {0, 0}; // vertex array i reads buffer i (the update pass)
    GLuint drawVao = 0;      // no attributes: for the render program, which reads the particles
                             // itself, and the new flakes, which read none
    GLuint cornerIndexBuffer = 0; // drawVao's elements: two triangles over each particle's corners
    // Without storage buffers (WebGL 2) each buffer holds four copies of its particles, one a
    // corner, in four regions of maxParticles records; vertex array i reads buffer i's, and
    // copyIndexBuffer gives particle p's corners c as the vertices c * maxParticles + p.
    GLuint cornerVaos[2] = {0, 0};
    GLuint copyIndexBuffer = 0;
    GLuint query = 0;        // points written by the update pass
    GLuint texture = 0;      // particle sprite
    int currentBuffer = 0;   // the buffer holding the live particles

    glm::mat4 mvp{1.0f};    // projection x view of the camera given to setCamera
    glm::vec3 quad1{0.0f};  // camera right
    glm::vec3 quad2{0.0f};  // camera down

    float spawnTimer = 0.0f;    // ms accumulated towards the next burst
    float spawnInterval = 0.0f; // ms

    glm::vec3 positionRange{0.0f}; // box around spawnPosition in which particles appear
    glm::vec3 spawnPosition{0.0f};
    glm::vec3 velocityMin{0.0f};   // units per ms
    glm::vec3 velocityRange{0.0f};
    glm::vec3 gravity{0.0f};       // units per ms^2
    glm::vec3 color{0.0f};
    float lifeTimeMin = 0.0f;      // ms
    float lifeTimeRange = 0.0f;    // ms
    float size = 0.0f;
    int spawnCount = 0;            // particles per burst

    // Points in the live buffer. After an update the GPU holds the count (countPending) until
    // liveCount() reads it; meanwhile the draw covers drawBound records, of which those past the
    // count were cleared to records it leaves out.
    int particleCount = 0;
    bool countPending = false;
    int drawBound = 0;

    std::shared_ptr<Shader> updateShader;
    std::shared_ptr<Shader> renderShader;

    int maxParticles = 10000; // capacity of each buffer
    bool initialised = false;

    // Builds the two programs; needs the GL context. A shader file that fails ends the process.
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Creates the GL objects and seeds both buffers with the emitter particle.
    // false (and nothing done) when already initialised.
    bool init();
    // "assets/textures/" + name as a DDS texture.
    void loadTexture(const std::string& name);
    void setEmitter(const glm::vec3& spawnPosition, const glm::vec3& velocityMin, const glm::vec3& velocityRange,
                    const glm::vec3& gravity, const glm::vec3& color, float lifeTimeMin, float lifeTimeRange,
                    float size, int spawnCount);
    // Takes the camera's combined matrix and billboard axes for this frame.
    void setCamera(const Camera& camera);
    // One simulation step of elapsedMs on the GPU: the survivors in their order, then this step's
    // new flakes. The count of the flakes it wrote stays with the GPU until it is needed: read at
    // once, it would make this thread wait until everything drawn before (the whole object pass)
    // has been rasterised. The next update reads it, after the frame's swap, when it is long done.
    void update(float elapsedMs);
    // Draws the live particles, additively and without depth writes; leaves no vertex array and no
    // storage buffer bound.
    void draw();
    // The points in the live buffer: the last update's count, read now if it is still pending.
    int liveCount();

private:
    void clearForDeferredCount(int spawned);
    void uploadCornerIndices();
    void makeCornerCopies();
    int flakeSlots() const;
};
