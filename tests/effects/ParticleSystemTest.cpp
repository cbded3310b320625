/*
 * Runs the particle system on a live GL context and reads its buffers, uniforms and pictures back
 * to check spawning, ageing, fading and drawing. The particles live in two GPU buffers: an update
 * program reads one and writes the survivors and new flakes into the other through transform
 * feedback, and currentBuffer names the latest. Particle 0 is the emitter, so counts are one more
 * than the number of flakes. The usual order is init, setEmitter, update, then liveCount or draw.
 * Each test gets a fresh system, and helpers set its spawn timer directly to force a burst.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "effects/ParticleSystem.h"
#include "render/Camera.h"
#include "render/Shader.h"
#include "tests/app/TempWorkDir.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/GlTest.h"

namespace {

// The snow of the level: the emitter 100 above the player.
const glm::vec3 kPlayer(0.0f, 0.5f, 0.0f);
const glm::vec3 kAbovePlayer(0.0f, 100.0f, 0.0f);

// Each flake gets a velocity from the minimum up to the minimum plus the range, so x and z lie
// between -0.02 and 0.02 and y between 0.004 and 0.006. Lives run from 15000 to 18500 ms, and a
// burst brings 80 flakes.
void configureSnow(ParticleSystem& snow)
{
    snow.setEmitter(kPlayer + kAbovePlayer, glm::vec3(-0.02f, 0.004f, -0.02f), glm::vec3(0.04f, 0.002f, 0.04f),
                    glm::vec3(0.0f, -0.000003f, 0.0f), glm::vec3(1.0f, 1.0f, 1.0f), 15000.0f, 3500.0f, 0.4f, 80);
    // This is the full width of the box, so flakes start at most 7.5 from the emitter on each
    // axis.
    snow.positionRange = glm::vec3(15.0f, 15.0f, 15.0f);
}

// Simulates 8000 ms in 20 steps. Each step adds 400 to the spawn timer but pays only 100 for its
// single burst, so the timer runs 300 further ahead every time, 6000 in total.
void warmUp(ParticleSystem& snow)
{
    for (int i = 0; i < 20; ++i)
        snow.update(400.0f);
}

std::vector<Particle> liveParticles(ParticleSystem& system)
{
    // Sizing the copy by liveCount leaves out whatever older steps wrote further back in the
    // buffer.
    std::vector<Particle> particles(static_cast<std::size_t>(system.liveCount()));
    glBindBuffer(GL_ARRAY_BUFFER, system.buffers[system.currentBuffer]);
    // A plain byte copy, so Particle must match the layout the update program writes: 48 bytes
    // each.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)),
                       particles.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return particles;
}

// Takes the buffer as an argument instead of using currentBuffer, so that both halves of the pair
// can be inspected.
Particle firstParticle(GLuint buffer)
{
    Particle particle;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Particle), &particle);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return particle;
}

int uniformInt(const Shader& shader, const char* name)
{
    // If the uniform doesn't exist, GL leaves the value alone, and -1 can't be mistaken for a
    // request of zero flakes.
    GLint value = -1;
    glGetUniformiv(shader.program, glGetUniformLocation(shader.program, name), &value);
    return value;
}

glm::vec3 uniformVec3(const Shader& shader, const char* name)
{
    glm::vec3 value(0.0f);
    glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name), &value.x);
    return value;
}

// The seed component the C runtime's sequence should give, built independently of the code.
float expectedSeedComponent()
{
    std::uint64_t value = 0;
    // Four bytes, lowest first, each from 0 to 254 because of the remainder by 255. The order of
    // the calls decides which draw lands in which byte.
    for (int byte = 0; byte < 4; ++byte)
        value += static_cast<std::uint64_t>(std::rand() % 255) << (8 * byte);
    // Maps the 32-bit value to the range from -10 to 20. Bytes 0, 0, 0, 128 give 0.5 * 30 - 10 =
    // 5, and four bytes of 254 give about 19.88, so 20 itself is out of reach.
    return static_cast<float>(static_cast<double>(value) / 4294967296.0 * 30.0 - 10.0);
}

class ParticleSystemTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Built after the base SetUp because its shaders need a current GL context.
        system = std::make_shared<ParticleSystem>();
    }
    void TearDown() override
    {
        // Destroyed while the context still stands, so that its GL objects can be deleted.
        system.reset();
        GlTest::TearDown();
    }

    // A plain emitter for behaviour tests: flakes at rest, no gravity, long lives.
    void configurePlain(int spawnCount = 80, float lifeTimeMin = 100000.0f)
    {
        // The life range is 0, so every flake lives exactly lifeTimeMin. Tests that follow a
        // flake's remaining life to the millisecond depend on this.
        system->setEmitter(glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f),
                           glm::vec3(1.0f), lifeTimeMin, 0.0f, 0.4f, spawnCount);
    }

    // One burst with no time passing: 80 new flakes of age 0 follow the emitter.
    void spawnEighty()
    {
        // 150 is over the interval of 100, so even an update of 0 ms brings a burst and leaves the
        // timer at 50.
        system->spawnTimer = 150.0f;
        system->update(0.0f);
        // Holds only when nothing but the emitter was alive before and the burst size is 80.
        ASSERT_EQ(system->liveCount(), 81);
    }

    std::shared_ptr<ParticleSystem> system;
};

TEST_F(ParticleSystemTest, BothProgramsLinkFromTheShippedShaderFiles)
{
    for (const Shader* shader : {system->updateShader.get(), system->renderShader.get()}) {
        GLint linked = GL_FALSE;
        glGetProgramiv(shader->program, GL_LINK_STATUS, &linked);
        GLchar log[2048] = "";
        glGetProgramInfoLog(shader->program, sizeof(log), nullptr, log);
        EXPECT_EQ(linked, GL_TRUE) << log;
    }
    GLint varyings = 0;
    glGetProgramiv(system->updateShader->program, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    // One varying for each field of Particle: type, position, velocity, colour, life and size.
    EXPECT_EQ(varyings, 6);
    GLint stride = 0;
    glGetProgramiv(system->updateShader->program, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &stride);
    // Interleaved means that all fields of one particle go side by side into a single buffer,
    // which is what lets it be read back as an array of Particle.
    EXPECT_EQ(stride, GL_INTERLEAVED_ATTRIBS);
}

TEST_F(ParticleSystemTest, UpdateAndDrawBeforeInitDoNothing)
{
    configureSnow(*system);
    // 1000 ms would bring a burst on a ready system. Here even the timer must stay at 0.
    system->update(1000.0f);
    system->draw();

    EXPECT_EQ(system->spawnTimer, 0.0f);
    EXPECT_EQ(system->currentBuffer, 0);
    EXPECT_EQ(system->liveCount(), 0);
    // A discard left on would silently swallow everything drawn afterwards, clears included.
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ParticleSystemTest, InitSeedsBothBuffersWithTheEmitterAndASecondInitChangesNothing)
{
    ASSERT_TRUE(system->init());
    EXPECT_EQ(system->liveCount(), 1);
    EXPECT_EQ(system->currentBuffer, 0);
    // The timer starts level with the interval, so the first update with any time in it brings a
    // burst.
    EXPECT_EQ(system->spawnTimer, 100.0f);
    EXPECT_EQ(system->spawnInterval, 100.0f);
    for (GLuint buffer : system->buffers) {
        GLint bytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Room for 10000 particles of 48 bytes. Both buffers get it, as they take turns as source
        // and destination.
        EXPECT_EQ(bytes, 10000 * 48);
        const Particle seed = firstParticle(buffer);
        EXPECT_EQ(seed.type, 0);
        EXPECT_EQ(seed.color, glm::vec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(seed.lifeTime, 0.0f);
    }

    // Moves the system away from its starting state, so that a second init that reset anything
    // would show in the count, the current buffer or the object names.
    configurePlain();
    spawnEighty();
    const GLuint buffers[2] = {system->buffers[0], system->buffers[1]};
    const GLuint feedback = system->transformFeedback;
    const int count = system->liveCount();
    const int current = system->currentBuffer;

    EXPECT_FALSE(system->init());
    EXPECT_EQ(system->buffers[0], buffers[0]);
    EXPECT_EQ(system->buffers[1], buffers[1]);
    EXPECT_EQ(system->transformFeedback, feedback);
    EXPECT_EQ(system->liveCount(), count);
    EXPECT_EQ(system->currentBuffer, current);
    EXPECT_EQ(liveParticles(*system).size(), 81u);
}

struct SpawnCase {
    const char* name;
    // Times are in milliseconds, and the interval is 100 in every case.
    float timerBefore;
    float elapsed;
    int requested;    // "numOfParticles" handed to the update program
    float timerAfter;
};

class SpawnTimerTest : public ParticleSystemTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnTimerTest, RequestsAtMostOneBurstPerUpdate)
{
    const SpawnCase& c = GetParam();
    ASSERT_TRUE(system->init());
    configurePlain();
    spawnEighty();
    const int before = system->liveCount();
    // Overrides the 50 that spawnEighty left behind.
    system->spawnTimer = c.timerBefore;

    system->update(c.elapsed);

    EXPECT_EQ(uniformInt(*system->updateShader, "numOfParticles"), c.requested);
    // In CatchingUp, 1000 + 16 = 1016 is over 100, so one burst is requested and 916 remains.
    EXPECT_FLOAT_EQ(system->spawnTimer, c.timerAfter);
    // Flakes at rest with long lives: the update program spawns exactly what was asked for.
    EXPECT_EQ(system->liveCount(), before + c.requested);
}

// The timer must exceed the interval, not just reach it: 50 + 50 = 100 requests nothing, while
// 100.5 brings a burst and keeps 0.5. A long step still brings one burst only, so 1100 drops to
// 1000 and the rest waits for later updates.
INSTANTIATE_TEST_SUITE_P(Table, SpawnTimerTest,
                         ::testing::Values(SpawnCase{"OneBurstForASecond", 100.0f, 1000.0f, 80, 1000.0f},
                                           SpawnCase{"CatchingUp", 1000.0f, 16.0f, 80, 916.0f},
                                           SpawnCase{"ExactlyTheInterval", 100.0f, 0.0f, 0, 100.0f},
                                           SpawnCase{"AlreadyOver", 150.0f, 0.0f, 80, 50.0f},
                                           SpawnCase{"ReachingTheInterval", 50.0f, 50.0f, 0, 100.0f},
                                           SpawnCase{"JustOver", 100.0f, 0.5f, 80, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, BurstsFollowTheTimerUntilItFallsToTheInterval)
{
    ASSERT_TRUE(system->init());
    configurePlain(1);
    // 100 from init plus 1000, less 100 for one burst.
    system->update(1000.0f); // timer 1000
    std::vector<int> requests;
    for (int i = 0; i < 12; ++i) {
        system->update(10.0f); // each step: +10, -100 while bursting
        requests.push_back(uniformInt(*system->updateShader, "numOfParticles"));
    }
    // 1010 -> 910, 920 -> 820, ..., 200 -> 100, 110 -> 10: eleven bursts; then 20 stays below.
    EXPECT_EQ(requests, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    // The emitter, one flake from the long first update and eleven from the loop.
    EXPECT_EQ(system->liveCount(), 1 + 1 + 11);
}

TEST_F(ParticleSystemTest, AWholeBurstArrivesAfterTheSurvivorsWhoKeepTheirOrder)
{
    ASSERT_TRUE(system->init());
    configurePlain(200);
    // The timer goes from 100 to 250 and back to 150, so the next update has enough for a burst
    // too.
    system->update(150.0f);
    EXPECT_EQ(system->liveCount(), 1 + 200) << "the emitter alone brings a whole burst";
    const std::vector<Particle> first = liveParticles(*system);

    system->update(150.0f);
    ASSERT_EQ(system->liveCount(), 1 + 200 + 200);
    const std::vector<Particle> second = liveParticles(*system);
    EXPECT_EQ(second[0].type, 0) << "the emitter stays first";
    // A flake's size is its own and never changes: each survivor keeps its place in the buffer,
    // 150 ms older.
    for (std::size_t i = 1; i < first.size(); ++i) {
        // The size serves as a flake's mark of identity. These flakes are at rest, and nothing
        // else about them would tell a swapped pair apart.
        ASSERT_EQ(second[i].size, first[i].size) << i;
        ASSERT_FLOAT_EQ(second[i].lifeTime, first[i].lifeTime - 150.0f) << i;
    }
    // Survivors fill places 0 to 200, so the new burst takes 201 to 400.
    for (std::size_t i = first.size(); i < second.size(); ++i) {
        EXPECT_EQ(second[i].type, 1) << i;
        EXPECT_EQ(second[i].color, glm::vec3(0.0f)) << "a new flake, still invisible: " << i;
    }
    // Flake i of a burst depends on the burst's seed and i alone, so two bursts differ.
    EXPECT_NE(second[first.size()].size, first[1].size);
}

TEST_F(ParticleSystemTest, BurstsNeverAskForMoreThanTheBuffersHold)
{
    // Set before init, which allocates the buffers.
    system->maxParticles = 200;
    ASSERT_TRUE(system->init());
    configurePlain();
    const int expectedCounts[] = {81, 161, 200, 200};
    // After two bursts 161 places are taken, so the third may ask for only 200 - 161 = 39 and the
    // fourth for none, although the timer is over the interval each time.
    const int expectedRequests[] = {80, 80, 39, 0};
    for (int step = 0; step < 4; ++step) {
        system->update(150.0f);
        EXPECT_EQ(uniformInt(*system->updateShader, "numOfParticles"), expectedRequests[step]) << step;
        EXPECT_EQ(system->liveCount(), expectedCounts[step]) << step;
    }
    const std::vector<Particle> particles = liveParticles(*system);
    EXPECT_EQ(particles[0].type, 0) << "the emitter survives a full buffer";
    EXPECT_EQ(particles.back().type, 1);
}

TEST_F(ParticleSystemTest, NewFlakesStartInvisibleInsideTheEmitterBoxes)
{
    ASSERT_TRUE(system->init());
    configureSnow(*system);
    spawnEighty();

    const std::vector<Particle> particles = liveParticles(*system);
    ASSERT_EQ(particles.size(), 81u);
    EXPECT_EQ(particles[0].type, 0) << "the emitter stays first";
    const glm::vec3 centre = kPlayer + kAbovePlayer;
    std::vector<float> xs;
    for (std::size_t i = 1; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        EXPECT_EQ(p.type, 1);
        // The burst came with an elapsed time of 0, so neither movement nor gravity has touched
        // the starting values. The tiny margins on the velocity allow for float rounding.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::abs(p.position[axis] - centre[axis]), 7.5f) << i;
            EXPECT_GE(p.velocity[axis], system->velocityMin[axis] - 1e-7f) << i;
            EXPECT_LE(p.velocity[axis], system->velocityMin[axis] + system->velocityRange[axis] + 1e-7f) << i;
        }
        EXPECT_GE(p.lifeTime, 15000.0f);
        EXPECT_LE(p.lifeTime, 18500.0f);
        // Sizes vary by a quarter around 0.4, from 0.3 to 0.5.
        EXPECT_GE(p.size, 0.4f * 0.75f - 1e-6f);
        EXPECT_LE(p.size, 0.4f * 1.25f + 1e-6f);
        EXPECT_EQ(p.color, glm::vec3(0.0f)) << "a flake fades in";
        xs.push_back(p.position.x);
    }
    // adjacent_find compares only neighbours, so the values are sorted first to bring equal ones
    // together.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(std::adjacent_find(xs.begin(), xs.end()), xs.end()) << "every flake has a place of its own";
    // Reaching past 5 of the possible 7.5 on both sides shows that the box is really used and the
    // flakes don't cluster in the middle.
    EXPECT_LT(xs.front(), centre.x - 5.0f) << "the flakes fill the box";
    EXPECT_GT(xs.back(), centre.x + 5.0f);
}

TEST_F(ParticleSystemTest, SeedsFollowTheCRuntimeSequenceInAFixedOrderSoEveryRunIsTheSame)
{
    ASSERT_TRUE(system->init());
    configureSnow(*system);
    // A second system with the same settings replays the sequence later, to compare whole buffers
    // and not just seeds.
    auto second = std::make_shared<ParticleSystem>();
    ASSERT_TRUE(second->init());
    configureSnow(*second);

    std::srand(1); // the state of a C runtime that was never seeded
    std::vector<glm::vec3> expected;
    for (int burst = 0; burst < 2; ++burst) {
        // Drawn in separate statements because the order in which function arguments are evaluated
        // isn't fixed, and x, y and z must take their draws in turn.
        const float x = expectedSeedComponent();
        const float y = expectedSeedComponent();
        const float z = expectedSeedComponent();
        expected.emplace_back(x, y, z);
    }

    // Others drawing from the process's rand() (the GL driver does, as its shader cache decides)
    // move no seed.
    restartRandomSequence();
    // Puts the process's rand() somewhere else. Seeds taken from it would no longer match the
    // expected ones.
    std::srand(7);
    for (int burst = 0; burst < 2; ++burst) {
        // The first update takes the timer from 100 to 250 and down to 150. The second adds
        // nothing but still finds 150 over the interval, so both bring a burst and a new seed.
        system->update(burst == 0 ? 150.0f : 0.0f);
        // Three foreign draws after the first burst and four after the second, so that a shared
        // sequence would drift.
        for (int i = 0; i < 3 + burst; ++i)
            (void)std::rand();
        const glm::vec3 seed = uniformVec3(*system->updateShader, "randomSeed");
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(seed[axis], expected[static_cast<std::size_t>(burst)][axis], 1e-5f) << burst << " " << axis;
    }

    restartRandomSequence();
    second->update(150.0f);
    (void)std::rand();
    second->update(0.0f);
    const std::vector<Particle> first = liveParticles(*system);
    const std::vector<Particle> again = liveParticles(*second);
    // The emitter and two bursts of 80.
    ASSERT_EQ(first.size(), 161u);
    ASSERT_EQ(first.size(), again.size());
    // Every byte has to match. A Particle is made of twelve 4-byte values, 48 bytes in all, so
    // there is no padding to differ by chance.
    EXPECT_EQ(std::memcmp(first.data(), again.data(), first.size() * sizeof(Particle)), 0);

    restartRandomSequence();
    for (int i = 0; i < 3000; ++i) {
        const float value = randomFloat(kSeedMin, kSeedMax);
        ASSERT_GE(value, -10.0f);
        ASSERT_LT(value, 20.0f);
    }
}

TEST_F(ParticleSystemTest, FlakesFadeInAndDieWhenTheirLifeRunsOut)
{
    ASSERT_TRUE(system->init());
    // A life of exactly 1000 ms makes the three steps below easy to follow.
    configurePlain(80, 1000.0f);
    spawnEighty();
    // Stops new bursts, so that the count changes only through deaths.
    system->spawnCount = 0;

    // Fading in takes 800 ms, so an age of 400 gives a colour of 0.5, with 600 ms of life left.
    system->update(400.0f);
    std::vector<Particle> particles = liveParticles(*system);
    ASSERT_EQ(particles.size(), 81u);
    EXPECT_NEAR(particles[1].color.x, 0.5f, 1e-5f) << "half way through the fade-in";
    EXPECT_NEAR(particles[1].lifeTime, 600.0f, 1e-3f);

    system->update(400.0f);
    particles = liveParticles(*system);
    ASSERT_EQ(particles.size(), 81u);
    EXPECT_EQ(particles[1].color, glm::vec3(1.0f));

    // 200 ms of life are left and 300 pass, so all 80 flakes die in one step.
    system->update(300.0f);
    EXPECT_EQ(system->liveCount(), 1) << "only the emitter is left";
    EXPECT_EQ(liveParticles(*system)[0].type, 0);
}

// Light the flakes of a plain emitter add to a dark picture, seen from 10 units away.
long lightOfFlakes(ParticleSystem& flakes)
{
    Camera camera(60.0f, 1.0f, 0.1f, 100.0f);
    camera.target = flakes.spawnPosition;
    camera.update(10.0f, 0, 0, false, false);
    // The draw uses the matrix and billboard axes stored here, so the camera must be handed over
    // before it.
    flakes.setCamera(camera);
    OffscreenTarget target(256, 256);
    // An update may leave the discard on until the next draw, and glClear is discarded too while
    // it is on. It has to be off before the target is cleared.
    glDisable(GL_RASTERIZER_DISCARD);
    target.clear(0.0f, 0.0f, 0.0f);
    flakes.draw();
    long light = 0;
    // The flakes are white on black, so red alone is enough to measure the light.
    for (const Rgba& pixel : target.read())
        light += pixel.r;
    return light;
}

TEST_F(ParticleSystemTest, FlakesDimOverTheEndOfTheirLife)
{
    ASSERT_TRUE(system->init());
    // 1600 ms leave room for a fade-in of 800 and a fade-out of 800, with the flakes at their
    // brightest exactly in between.
    configurePlain(80, 1600.0f);
    system->positionRange = glm::vec3(10.0f, 10.0f, 0.0f); // few overlaps, so light adds up linearly
    system->loadTexture("snowflake1.dds");
    spawnEighty();
    system->spawnCount = 0;
    system->update(800.0f); // life 800: fully faded in, about to fade out
    const long full = lightOfFlakes(*system);
    system->update(400.0f); // life 400: half way
    const long half = lightOfFlakes(*system);
    system->update(350.0f); // life 50
    const long last = lightOfFlakes(*system);
    EXPECT_GT(full, 1000);
    // The light falls in line with the remaining life: 400 of 800 ms gives a half. The margin
    // covers overlaps and rounding.
    EXPECT_NEAR(static_cast<double>(half) / static_cast<double>(full), 0.5, 0.08);
    // With 50 ms left, about 50/800 = 0.06 of the light should remain.
    EXPECT_LT(static_cast<double>(last) / static_cast<double>(full), 0.1);
    system->update(100.0f);
    EXPECT_EQ(system->liveCount(), 1);
}

// After an update the draw covers a bound rather than the count the GPU has not told yet: what an
// earlier step left in the buffer past the count must not show.
TEST_F(ParticleSystemTest, FlakesThatDiedNeverShowWhileTheCountIsStillWithTheGpu)
{
    ASSERT_TRUE(system->init());
    configurePlain(80, 1000.0f);
    system->positionRange = glm::vec3(10.0f, 10.0f, 0.0f);
    system->loadTexture("snowflake1.dds");
    spawnEighty();
    system->spawnCount = 0;
    // No call to liveCount may come between this update and the draw, as asking for the count
    // would settle what the test wants left open.
    system->update(400.0f);
    EXPECT_TRUE(system->countPending);
    EXPECT_GT(lightOfFlakes(*system), 1000) << "the flakes show while their count is pending";
    system->update(400.0f); // both buffers now hold the 80 flakes, life 600 and 200
    system->update(2000.0f); // all die: the emitter alone is written over the 80 of two steps ago
    // Exactly zero: a single old flake drawn from beyond the live count would add light.
    EXPECT_EQ(lightOfFlakes(*system), 0);
    EXPECT_EQ(system->liveCount(), 1);
}

TEST_F(ParticleSystemTest, FlakesBelowThePlayerFadeOutBeforeTheyGo)
{
    ASSERT_TRUE(system->init());
    configurePlain();
    spawnEighty();
    system->spawnCount = 0;
    system->update(800.0f);
    ASSERT_EQ(liveParticles(*system)[1].color, glm::vec3(1.0f));

    // Raising the emitter has the same effect as flakes falling far below it, without waiting for
    // them to fall.
    system->spawnPosition.y += 300.0f; // the player climbed far above the flakes
    system->update(400.0f);
    const std::vector<Particle> particles = liveParticles(*system);
    ASSERT_EQ(particles.size(), 81u);
    // They fade out at the pace they faded in: 400 of 800 ms takes the colour from 1 to 0.5.
    EXPECT_NEAR(particles[1].color.x, 0.5f, 1e-5f);

    // Another 400 ms bring the colour to 0 and the flakes are removed, although about 98400 ms of
    // their lives remain.
    system->update(400.0f);
    EXPECT_EQ(system->liveCount(), 1);
}

TEST_F(ParticleSystemTest, FlakesLeftBehindByTheEmitterMoveBackAroundItAndFadeInThere)
{
    ASSERT_TRUE(system->init());
    configurePlain();
    spawnEighty();
    system->spawnCount = 0;
    // Brings the flakes to full colour first, so that the low colour checked later can only come
    // from a restarted fade-in.
    system->update(800.0f);

    // One shift is moderate and the other very large, so flakes have to land near the emitter
    // whatever the distance, within a single step.
    system->spawnPosition.x += 100.0f;
    system->spawnPosition.z -= 1000.0f;
    system->update(16.0f);
    const std::vector<Particle> particles = liveParticles(*system);
    ASSERT_EQ(particles.size(), 81u);
    for (std::size_t i = 1; i < particles.size(); ++i) {
        EXPECT_LE(std::abs(particles[i].position.x - system->spawnPosition.x), 30.0f);
        EXPECT_LE(std::abs(particles[i].position.z - system->spawnPosition.z), 30.0f);
        // 16 ms into a new fade-in of 800 gives 0.02, so the jump itself is not visible.
        EXPECT_LT(particles[i].color.x, 0.05f);
    }
}

// Frames as the game runs them: the warm-up leaves the spawn timer 6000 ms ahead, so the first 72
// frames at 60 Hz each bring a burst; the rest of the time is run in 100 ms steps, one burst each,
// the steady rate of 80 flakes per 100 ms. Returns the highest particle count seen.
int runSnowfall(ParticleSystem& snow, float seconds)
{
    // Asking for the live count after every update catches a peak that lasts only one step.
    int highest = snow.liveCount();
    for (int frame = 0; frame < 90; ++frame) {
        snow.update(16.666666f);
        highest = std::max(highest, snow.liveCount());
    }
    // The 90 frames above cover 1.5 seconds, which are the 15 steps taken off here: 20 seconds
    // leave 185 steps.
    for (int step = 0; step < static_cast<int>(seconds * 10.0f) - 15; ++step) {
        snow.update(100.0f);
        highest = std::max(highest, snow.liveCount());
    }
    return highest;
}

TEST_F(ParticleSystemTest, WarmUpFillsTheSkyAndThePopulationStaysWithinTheBuffers)
{
    ASSERT_TRUE(system->init());
    configureSnow(*system);
    warmUp(*system);
    // The warm-up lasts 8000 ms and the shortest life is 15000, so none of the 20 bursts can have
    // died of age.
    EXPECT_EQ(system->liveCount(), 1 + 20 * 80) << "eight seconds of snow, none of it down yet";
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD)) << "the first frame after the warm-up must draw";

    const int highest = runSnowfall(*system, 20.0f);
    EXPECT_LE(highest, 10000);
    // Follows 50 further steps, five seconds, to show that the population holds its level and does
    // not come and go in waves.
    int lowest = system->liveCount();
    for (int step = 0; step < 50; ++step) {
        system->update(100.0f);
        lowest = std::min(lowest, system->liveCount());
        ASSERT_LE(system->liveCount(), 10000);
    }
    EXPECT_GE(lowest, 6000) << "steady snowfall";

    const std::vector<Particle> particles = liveParticles(*system);
    EXPECT_EQ(particles[0].type, 0);
    int nearPlayer = 0;
    for (const Particle& p : particles) {
        // Counts flakes up to 20 above the player and less than 20 to each side, which leaves out
        // the crowd near the emitter 100 higher up.
        const glm::vec3 offset = p.position - kPlayer;
        if (p.type == 1 && offset.y > 0.0f && offset.y < 20.0f && std::abs(offset.x) < 20.0f &&
            std::abs(offset.z) < 20.0f)
            ++nearPlayer;
    }
    EXPECT_GE(nearPlayer, 500) << "the snow falls around the player";
}

TEST_F(ParticleSystemTest, SetCameraTakesTheCombinedMatrixAndTheBillboardAxes)
{
    Camera camera(60.0f, 1.0f, 0.1f, 100.0f);
    // Pairs of yaw and pitch. The last pitch is 0.01 short of a quarter turn, where the view is
    // almost straight up or down and the axes are most easily lost.
    for (const auto& [yaw, pitch] : {std::pair{0.0f, 0.0f}, {0.7f, 0.3f}, {-2.0f, -1.2f}, {3.5f, 1.5607964f}}) {
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.target = glm::vec3(1.0f, 2.0f, 3.0f);
        camera.update(6.0f, 0, 0, false, false);
        system->setCamera(camera);

        // The view matrix stands on the right, so it is applied to a point before the projection.
        const glm::mat4 expected = camera.projectionMatrix * camera.viewMatrix;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_FLOAT_EQ(system->mvp[column][row], expected[column][row]);
        // With yaw and pitch at 0 this gives (1, 0, 0), and the vector below gives (0, -1, 0): the
        // second billboard axis points down the screen, not up.
        const glm::vec3 right(std::cos(yaw), 0.0f, std::sin(yaw));
        const glm::vec3 down(-std::sin(yaw) * std::sin(pitch), -std::cos(pitch), std::cos(yaw) * std::sin(pitch));
        EXPECT_LT(glm::length(system->quad1 - right), 1e-5f) << yaw << " " << pitch;
        EXPECT_LT(glm::length(system->quad2 - down), 1e-5f) << yaw << " " << pitch;
    }
}

TEST_F(ParticleSystemTest, LoadsItsSpriteFromDdsBytes)
{
    // Gives the relative texture path a directory of its own, so the test doesn't depend on the
    // shipped sprites.
    TempWorkDir directory;
    // A 4 x 4 DXT1 file: magic, 124-byte header, one block of white.
    std::string file = "DDS ";
    std::string header(124, '\0');
    // Offsets count from the start of the header, after the 4 magic bytes, so offset 8 is byte 12
    // of the file. DDS numbers are little-endian, and memcpy writes them in the machine's own
    // order.
    const auto put = [&header](std::size_t offset, std::uint32_t value) {
        std::memcpy(&header[offset], &value, 4);
    };
    put(0, 124);
    put(8, 4);  // height
    put(12, 4); // width
    // One DXT1 block holds 4 x 4 texels in 8 bytes, so this is the size of the whole image.
    put(16, 8); // linear size
    std::memcpy(&header[80], "DXT1", 4);
    file += header;
    // Two 16-bit colours, both full white, then zero indices that pick the first colour for all 16
    // texels. The length is given because the string would otherwise end at its first zero byte.
    file += std::string("\xff\xff\xff\xff\0\0\0\0", 8);
    directory.write("assets/textures/flake.dds", file);

    system->loadTexture("flake.dds");
    ASSERT_NE(system->texture, 0u);
    glBindTexture(GL_TEXTURE_2D, system->texture);
    GLint format = 0;
    GLint width = 0;
    GLint minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    std::uint8_t texels[4 * 4 * 4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The blocks must reach GL still compressed, while the RGBA read-back above lets GL unpack
    // them.
    EXPECT_EQ(format, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    // Bytes 0 and 3 are the red and the alpha of the first texel.
    EXPECT_EQ(texels[0], 255);
    EXPECT_EQ(texels[3], 255);
}

// Brightness added to the sky, 0 to 255 per channel summed over r, g, b.
int addedLight(const Rgba& pixel, const Rgba& sky)
{
    // The channels are widened to int, so a difference can go below zero. It is cut off per
    // channel, so that a darker one can't cancel a brighter one. Over this sky blue is already
    // full, and the sum can reach only about 344.
    return std::max(0, pixel.r - sky.r) + std::max(0, pixel.g - sky.g) + std::max(0, pixel.b - sky.b);
}

TEST_F(ParticleSystemTest, SnowSeenFromThePlayerCameraIsSoftFlakesWithoutWhiteOut)
{
    ASSERT_TRUE(system->init());
    configureSnow(*system);
    system->loadTexture("snowflake1.dds");
    warmUp(*system);
    // Steady snowfall (one burst per 100 ms) long enough for the stream to reach the player and
    // settle; the start-up catch-up is left out, this is about the look.
    for (int step = 0; step < 150; ++step)
        system->update(100.0f);

    // The player camera of the game: settings fov 60, aspect 1, near 0.1, far 100, orbiting 6 units
    // behind the rabbit, aimed 7.5 above it, pitch 0.
    Camera camera(60.0f, 1.0f, 0.1f, 100.0f);
    // The camera looks at a point 8 units up, 0.5 for the player plus 7.5.
    camera.target = kPlayer + glm::vec3(0.0f, 7.5f, 0.0f);
    camera.update(6.0f, 0, 0, false, false);

    OffscreenTarget target(640, 640);
    ASSERT_TRUE(target.complete());
    // In the game the previous frame's draw has ended the discarding by the time the frame clears.
    system->draw();
    target.clear(0.3f, 0.35f, 1.0f);
    // Read before any flake is drawn, so it is the rounded colour that every pixel is measured
    // against.
    const Rgba sky = target.read()[0];
    system->setCamera(camera);
    // One ordinary frame after the settling, so the picture is taken right behind an update, as in
    // a running game.
    system->update(16.666666f);
    system->draw();
    const std::vector<Rgba> pixels = target.read();
    target.save("snow.png");

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
    // Starts as false, so the check passes only if GL really reports that depth writes are on
    // again.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);

    std::size_t lit = 0;
    std::size_t white = 0;
    std::size_t faint = 0;
    for (const Rgba& pixel : pixels) {
        const int added = addedLight(pixel, sky);
        if (added > 0)
            ++lit;
        // Under 120 of the possible 344 counts as faint: the soft rim of a flake or one that is
        // fading.
        if (added > 0 && added < 120)
            ++faint;
        // Blue is left out because the sky already has it in full; only red and green tell white
        // from sky.
        if (pixel.r > 240 && pixel.g > 240)
            ++white;
    }
    // Held as a double so that the ratios below are not integer divisions, which would all give 0.
    const double total = static_cast<double>(pixels.size());
    EXPECT_GT(lit / total, 0.01) << "flakes are visible";
    EXPECT_LT(lit / total, 0.5) << "the sky shows between the flakes";
    EXPECT_LT(white / total, 0.03) << "no white-out";
    EXPECT_GT(faint, white) << "soft edges around the bright cores";
}

} // namespace
