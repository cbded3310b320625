#include "effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/GameWindow.h"
#include "render/Camera.h"
#include "render/DdsTexture.h"
#include "render/Shader.h"
#include "render/ShaderDialect.h"

namespace {

// glibc's rand() is random() over 128 bytes of state seeded with 1 until srand() is called; this
// is the same generator with a state nobody else reaches.
struct RandomSequence {
    random_data data;
    char state[128];

    RandomSequence() { restart(); }
    void restart()
    {
        std::memset(&data, 0, sizeof data); // initstate_r reads data.state before setting it
        initstate_r(1, state, sizeof state, &data);
    }
    int next()
    {
        std::int32_t value = 0;
        random_r(&data, &value);
        return value;
    }
};

RandomSequence& randomSequence()
{
    static RandomSequence sequence;
    return sequence;
}

constexpr float kInitialSpawnInterval = 100.0f; // ms
constexpr float kUpdatePointSize = 20.0f;
// The render program draws each particle as two triangles over its four corners: six indices,
// four vertices to shade (a vertex of a list drawn by index is shaded once, not once a triangle).
constexpr GLsizei kIndicesPerParticle = 6;
constexpr GLuint kCornersPerParticle = 4;
constexpr GLuint kParticleStorageBinding = 0; // "Particles" in renderShader.vert
// Both passes draw the particles in batches of this many. Mesa's software pipeline allocates the
// vertex outputs of a draw (of each long stretch of one) in a block; beyond 128 KB an allocator
// that does not keep such blocks (the sanitizers', glibc's without main's mallopt) maps one fresh
// from the kernel and returns it after every draw. In batches of 512 each stays below that: a
// sanitized frame of the village costs 40 % less, a Release frame the same.
constexpr GLint kParticlesPerDraw = 512;

// Calls draw(first, count) for consecutive batches of at most kParticlesPerDraw of count particles.
template <typename Draw>
void inBatches(GLint count, Draw draw)
{
    for (GLint first = 0; first < count; first += kParticlesPerDraw)
        draw(first, std::min(kParticlesPerDraw, count - first));
}

enum class Stages { WithGeometry, VertexAndFragment };

// Compiles the stages of a program from "assets/shader/<name>.vert/.geo/.frag" (no .geo for
// Stages::VertexAndFragment) onto a default Shader and relinks it. Varyings, when given, are
// declared before the link.
std::shared_ptr<Shader> buildProgram(const std::string& name, Stages stages, const char* const* varyings,
                                     GLsizei varyingCount)
{
    auto shader = std::make_shared<Shader>();
    const std::string base = std::string(kShaderDirectory) + name;
    GLuint vertex = 0;
    GLuint geometry = 0;
    GLuint fragment = 0;
    shader->compileShader(GL_VERTEX_SHADER, &vertex, readFile(base + ".vert"));
    if (stages == Stages::WithGeometry)
        shader->compileShader(GL_GEOMETRY_SHADER, &geometry, readFile(base + ".geo"));
    shader->compileShader(GL_FRAGMENT_SHADER, &fragment, readFile(base + ".frag"));
    if (varyings)
        glTransformFeedbackVaryings(shader->program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    glAttachShader(shader->program, vertex);
    if (geometry != 0)
        glAttachShader(shader->program, geometry);
    glAttachShader(shader->program, fragment);
    linkAttachedStages(*shader);
    // The stages stay attached and alive with the program; the link replaced the built-in pair.
    return shader;
}

void setParticleAttributes()
{
    constexpr GLsizei stride = sizeof(Particle);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glEnableVertexAttribArray(4);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, velocity)));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, color)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, lifeTime)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, size)));
    glVertexAttribIPointer(5, 1, GL_INT, stride, reinterpret_cast<const void*>(offsetof(Particle, type)));
}

} // namespace

float randomFloat(float min, float max)
{
    std::uint32_t value = 0;
    for (int byte = 0; byte < 4; ++byte)
        value |= static_cast<std::uint32_t>(randomSequence().next() % 255) << (8 * byte);
    constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;
    return static_cast<float>(value) * kTwoToMinus32 * (max - min) + min;
}

void restartRandomSequence()
{
    randomSequence().restart();
}

ParticleSystem::ParticleSystem()
{
    // Without geometry stages the update's vertex stage does the work (updateShader.vert, GL_ES).
    updateShader = buildProgram("updateShader",
                                dialectHasGeometryShaders() ? Stages::WithGeometry : Stages::VertexAndFragment,
                                kParticleVaryings, 6);
    renderShader = buildProgram("renderShader", Stages::VertexAndFragment, nullptr, 0);
}

ParticleSystem::~ParticleSystem()
{
    // Without a current context (the window is already gone at process end) there is nothing
    // left to delete.
    if (!initialised || !glContextCurrent())
        return;
    glDeleteTransformFeedbacks(1, &transformFeedback);
    glDeleteQueries(1, &query);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(2, vaos);
    glDeleteVertexArrays(1, &drawVao);
    if (cornerVaos[0] != 0) {
        glDeleteVertexArrays(2, cornerVaos);
        glDeleteBuffers(1, &copyIndexBuffer);
    }
    glDeleteBuffers(1, &cornerIndexBuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
}

// Particle p's two triangles, as renderShader.vert numbers their corners (4p to 4p + 3):
// (0, 1, 2) and (2, 1, 3), for every particle the buffers hold, in drawVao's element buffer.
void ParticleSystem::uploadCornerIndices()
{
    std::vector<GLuint> indices;
    indices.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)) * kIndicesPerParticle);
    for (GLuint first = 0; first < static_cast<GLuint>(std::max(maxParticles, 0)) * kCornersPerParticle;
         first += kCornersPerParticle)
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    glBindVertexArray(drawVao);
    glGenBuffers(1, &cornerIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cornerIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
}

// With a geometry stage flakes go and the population settles near 8000 (80 new every 100 ms, each
// living about 10 s; updateShader.geo); without one none goes, each is born again in its slot, so
// the slots are kept to that number and the snow is as dense.
int ParticleSystem::flakeSlots() const
{
    constexpr int kSettledFlakes = 8000;
    return dialectHasGeometryShaders() ? maxParticles : std::min(maxParticles, kSettledFlakes);
}

// Without storage buffers the render program reads a particle's record as vertex attributes, one
// copy of it a corner (the update writes four): particle p's two triangles are the vertices
// c * maxParticles + p of corners c = (0, 1, 2) and (2, 1, 3). Drawn by index, not instanced:
// SwiftShader, the browser's software WebGL here, pays about 8 us an instance.
void ParticleSystem::makeCornerCopies()
{
    const GLuint stride = static_cast<GLuint>(std::max(maxParticles, 0));
    std::vector<GLuint> indices;
    indices.reserve(static_cast<std::size_t>(stride) * kIndicesPerParticle);
    for (GLuint p = 0; p < stride; ++p)
        indices.insert(indices.end(), {p, stride + p, 2 * stride + p, 2 * stride + p, stride + p, 3 * stride + p});
    glGenBuffers(1, &copyIndexBuffer);
    glGenVertexArrays(2, cornerVaos);
    for (int i = 0; i < 2; ++i) {
        glBindVertexArray(cornerVaos[i]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        setParticleAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copyIndexBuffer);
        if (i == 0)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                         indices.data(), GL_STATIC_DRAW);
    }
}

bool ParticleSystem::init()
{
    if (initialised)
        return false;

    glGenTransformFeedbacks(1, &transformFeedback);
    glGenQueries(1, &query);
    glGenBuffers(2, buffers);
    glGenVertexArrays(2, vaos);
    glGenVertexArrays(1, &drawVao);

    Particle emitter;
    emitter.color = glm::vec3(1.0f, 0.0f, 0.0f);
    emitter.type = 0;

    const GLsizeiptr copies = dialectHasStorageBuffers() ? 1 : kCornersPerParticle;
    const GLsizeiptr capacity =
        copies * static_cast<GLsizeiptr>(maxParticles) * static_cast<GLsizeiptr>(sizeof(Particle));
    for (int i = 0; i < 2; ++i) {
        glBindVertexArray(vaos[i]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Particle), &emitter);
        setParticleAttributes();
    }
    uploadCornerIndices();
    if (!dialectHasStorageBuffers())
        makeCornerCopies();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    currentBuffer = 0;
    particleCount = 1;
    spawnTimer = kInitialSpawnInterval;
    spawnInterval = kInitialSpawnInterval;
    initialised = true;
    return true;
}

void ParticleSystem::loadTexture(const std::string& name)
{
    const std::string path = std::string(kTextureDirectory) + name;
    const GLuint loaded = uploadDdsTexture(readDds(path.c_str()));
    if (texture != 0 && texture != loaded)
        glDeleteTextures(1, &texture);
    texture = loaded;
}

void ParticleSystem::setEmitter(const glm::vec3& newSpawnPosition, const glm::vec3& newVelocityMin,
                                const glm::vec3& newVelocityRange, const glm::vec3& newGravity,
                                const glm::vec3& newColor, float newLifeTimeMin, float newLifeTimeRange,
                                float newSize, int newSpawnCount)
{
    spawnPosition = newSpawnPosition;
    velocityMin = newVelocityMin;
    velocityRange = newVelocityRange;
    gravity = newGravity;
    color = newColor;
    lifeTimeMin = newLifeTimeMin;
    lifeTimeRange = newLifeTimeRange;
    size = newSize;
    spawnCount = newSpawnCount;
}

void ParticleSystem::setCamera(const Camera& camera)
{
    mvp = camera.projectionMatrix * camera.viewMatrix;
    const float sy = std::sin(camera.yaw);
    const float cy = std::cos(camera.yaw);
    const float sp = std::sin(camera.pitch);
    const float cp = std::cos(camera.pitch);
    const glm::vec3 direction(sy * cp, -sp, -cy * cp);
    const glm::vec3 up(sy * sp, cp, -cy * sp);
    quad1 = glm::normalize(glm::cross(direction, up));
    quad2 = glm::normalize(glm::cross(direction, quad1));
}

void ParticleSystem::update(float elapsedMs)
{
    if (!initialised)
        return;

    liveCount();
    Shader& program = *updateShader;
    program.use();
    program.setUniform("mvp", mvp);
    program.setUniform("timePassed", elapsedMs);
    program.setUniform("spawnPosition", spawnPosition);
    program.setUniform("positionRange", positionRange);
    program.setUniform("velocityMin", velocityMin);
    program.setUniform("velocityRange", velocityRange);
    program.setUniform("color", color);
    program.setUniform("gravity", gravity);
    program.setUniform("lifeTimeMin", lifeTimeMin);
    program.setUniform("lifeTimeRange", lifeTimeRange);
    program.setUniform("size", size);
    program.setUniform("numOfParticles", 0);
    program.setUniform("spawnPass", 0);

    int spawned = 0;
    spawnTimer += elapsedMs;
    if (spawnTimer > spawnInterval) {
        // Never ask for more than the other buffer can take: feedback would drop the flakes past
        // its end.
        spawned = std::min(spawnCount, std::max(0, flakeSlots() - particleCount));
        program.setUniform("numOfParticles", spawned);
        spawnTimer -= spawnInterval;
        // Three separate statements: the order of the draws is part of the sequence.
        const float seedX = randomFloat(kSeedMin, kSeedMax);
        const float seedY = randomFloat(kSeedMin, kSeedMax);
        const float seedZ = randomFloat(kSeedMin, kSeedMax);
        program.setUniform("randomSeed", glm::vec3(seedX, seedY, seedZ));
    }

    glEnable(GL_RASTERIZER_DISCARD);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, transformFeedback);
    // Where the update writes one record for each it reads (no geometry stage), the count is
    // known; a WebGL query would not answer before the page's next frame anyway.
    const bool counted = dialectHasGeometryShaders();
    // Without storage buffers the same update runs once for each corner's copy (the draw reads a
    // copy a corner): it is the same for each, its random numbers coming from the seed and index.
    const int copies = dialectHasStorageBuffers() ? 1 : static_cast<int>(kCornersPerParticle);
    const GLsizeiptr region = static_cast<GLsizeiptr>(maxParticles) * static_cast<GLsizeiptr>(sizeof(Particle));
    if (counted)
        clearForDeferredCount(spawned);
    for (int copy = 0; copy < copies; ++copy) {
        glBindVertexArray(vaos[currentBuffer]);
        glEnableVertexAttribArray(1);
        if (copies == 1)
            glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1 - currentBuffer]);
        else
            glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1 - currentBuffer], copy * region, region);
        program.setUniform("spawnPass", 0);

        if (counted)
            glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
        glBeginTransformFeedback(GL_POINTS);
        glEnable(GL_PROGRAM_POINT_SIZE);
        glPointSize(kUpdatePointSize);
        inBatches(particleCount, [](GLint first, GLint count) { glDrawArrays(GL_POINTS, first, count); });
        if (spawned > 0) {
            // The new flakes, appended after the survivors; they read no particle.
            program.setUniform("spawnPass", 1);
            glBindVertexArray(drawVao);
            // Its inputs take the generic values then; WebGL checks that the integer "type" meets
            // an integer one.
            glVertexAttribI4i(5, 0, 0, 0, 0);
            glDrawArrays(GL_POINTS, 0, spawned);
        }
        glEndTransformFeedback();
        if (counted)
            glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    }
    if (counted)
        countPending = true;
    else
        particleCount += spawned;

    currentBuffer = 1 - currentBuffer;
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    glBindVertexArray(0);
    // Left on, the discard would swallow everything drawn after the warm-up updates at level
    // set-up until the first snow draw: the whole first frame, its clear included.
    glDisable(GL_RASTERIZER_DISCARD);
}

int ParticleSystem::liveCount()
{
    if (countPending) {
        GLint written = 0;
        glGetQueryObjectiv(query, GL_QUERY_RESULT, &written);
        particleCount = written;
        countPending = false;
    }
    return particleCount;
}

// The update is about to write at most particleCount + spawned records into the other buffer,
// over what an earlier update left there. The records it will not reach are cleared to a lifetime
// of -1 and no colour (the 16-byte pattern repeats three times a 48-byte Particle: lifeTime is
// its second float), which the render program leaves out, so that the draw can cover the bound
// without knowing the count.
void ParticleSystem::clearForDeferredCount(int spawned)
{
    drawBound = std::min(particleCount + spawned, flakeSlots());
    static const float kLeftOut[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    static_assert(sizeof(Particle) % sizeof(kLeftOut) == 0, "the pattern repeats a whole number of times a record");
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1 - currentBuffer]);
    glClearBufferSubData(GL_ARRAY_BUFFER, GL_RGBA32F, 0,
                         static_cast<GLsizeiptr>(drawBound) * static_cast<GLsizeiptr>(sizeof(Particle)), GL_RGBA,
                         GL_FLOAT, kLeftOut);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystem::draw()
{
    if (!initialised)
        return;
    const int records = countPending ? drawBound : particleCount;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_RASTERIZER_DISCARD);

    Shader& program = *renderShader;
    program.use();
    program.setUniform("mvp", mvp);
    program.setUniform("quad1", quad1);
    program.setUniform("quad2", quad2);
    program.setUniform("sampler", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);

    if (dialectHasStorageBuffers()) {
        // The buffer just written; its particles are read by the program, not as vertex attributes.
        glBindVertexArray(drawVao);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kParticleStorageBinding, buffers[currentBuffer]);
        inBatches(records, [](GLint first, GLint count) {
            const std::size_t byteOffset = static_cast<std::size_t>(first) * kIndicesPerParticle * sizeof(GLuint);
            glDrawElements(GL_TRIANGLES, count * kIndicesPerParticle, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(byteOffset));
        });
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kParticleStorageBinding, 0);
    } else {
        // A copy of the particle a corner (makeCornerCopies; renderShader.vert, GL_ES).
        program.setUniform("copyStride", maxParticles);
        glBindVertexArray(cornerVaos[currentBuffer]);
        inBatches(records, [](GLint first, GLint count) {
            const std::size_t byteOffset = static_cast<std::size_t>(first) * kIndicesPerParticle * sizeof(GLuint);
            glDrawElements(GL_TRIANGLES, count * kIndicesPerParticle, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(byteOffset));
        });
    }
    glBindVertexArray(0);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
