// One fixed physics step of a world shaped like the village: the ground plane, 37 snow blocks,
// 106 trees, 7 houses, the castle's two boxes, Santa, the hat, the walking player and a number
// of snowballs flying at the player. Reports the median time of a step.
//
//   physics_bench [--benchmark_filter=...]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "physics/Physics.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kWarmUpSteps = 120;           // the player lands on its tile
constexpr int kSnowballLifeSteps = 180;     // 3 s
constexpr float kSnowballStep = 20.0f / 60; // 20 units a second
constexpr float kWalkSpeed = 7.5f;

struct Block {
    glm::vec3 size, position;
};

// The village's snow blocks: full sizes, centres.
const Block kBlocks[] = {
    {{100, 4, 100}, {0, 1, -200}},     {{100, 2, 100}, {0, 3, -100}},     {{100, 3, 100}, {0, 1, 0}},
    {{100, 2, 100}, {0, 1, 100}},      {{100, 4, 100}, {0, 1, 200}},      {{100, 3, 100}, {100, 1, 0}},
    {{100, 3, 100}, {100, 1, 100}},    {{100, 2, 100}, {100, 1, 200}},    {{100, 4, 100}, {200, 1, 0}},
    {{100, 2, 100}, {200, 1, 100}},    {{100, 5, 100}, {200, 1, 200}},    {{100, 6, 100}, {-100, 1, -200}},
    {{100, 3, 100}, {-100, 1, -100}},  {{100, 4, 100}, {-100, 1, 0}},     {{100, 5, 100}, {-100, 1, 100}},
    {{100, 2, 100}, {-100, 1, 200}},   {{100, 2, 100}, {-200, 1, -200}},  {{100, 4, 100}, {-200, 1, -100}},
    {{100, 5, 100}, {-200, 1, 0}},     {{100, 2, 100}, {-200, 1, 100}},   {{100, 7, 100}, {-200, 1, 200}},
    {{15, 2, 10}, {155, 5, -60}},      {{15, 2, 10}, {155, 10, -80}},     {{15, 2, 10}, {155, 15, -100}},
    {{15, 2, 10}, {155, 20, -120}},    {{15, 2, 10}, {155, 25, -140}},    {{50, 2, 50}, {75, 2, -75}},
    {{50, 2, 50}, {75, 2, -125}},      {{50, 2, 50}, {75, 2, -175}},      {{50, 2, 50}, {75, 2, -225}},
    {{30, 2, 30}, {-180, 20, 0}},      {{30, 2, 30}, {-220, 18, -40}},    {{30, 2, 30}, {-180, 18, -40}},
    {{30, 2, 30}, {-220, 20, 0}},      {{15, 2, 10}, {-180, 18, 20}},     {{15, 2, 10}, {-180, 10, 40}},
    {{15, 2, 10}, {-180, 5, 60}},
};

const glm::vec3 kHouses[] = {{-210, 18, -45}, {-190, 18, -30}, {-190, 18, -35}, {-170, 18, -45},
                             {-180, 20, 0},   {-170, 20, 10},  {-230, 20, 0}};

std::vector<glm::vec2> treePositions()
{
    std::vector<glm::vec2> trees;
    for (int x = -240; x <= 240; x += 20) {
        trees.emplace_back(x, 240);
        trees.emplace_back(-240, x);
    }
    for (int x = -240; x <= 80; x += 20)
        trees.emplace_back(x, -240);
    for (int z = -50; z <= 230; z += 20)
        trees.emplace_back(240, z);
    for (int x = -250; x <= -150; x += 25) {
        trees.emplace_back(x, -60);
        trees.emplace_back(x, 80);
        trees.emplace_back(-150, x + 200);
    }
    int s = -10;
    for (int a = -100; a <= 40; a += 70) {
        for (int b = -100; b <= 65; b += 55) {
            if ((a > -20 && a < 20) || (b > -20 && b < 20))
                continue;
            trees.emplace_back(a + s, b - s);
            s = -s;
        }
    }
    return trees;
}

Transform at(glm::vec3 p)
{
    Transform pose;
    pose.p = p;
    return pose;
}

void addStatic(glm::vec3 size, glm::vec3 position)
{
    RigidStatic* actor = createStaticBox(size.x, size.y, size.z);
    physicsScene->addActor(*actor);
    actor->setGlobalPose(at(position));
}

void buildVillage()
{
    for (const Block& b : kBlocks)
        addStatic(b.size, b.position);
    for (glm::vec2 t : treePositions())
        addStatic({15, 28, 15}, {t.x, 0, t.y});
    for (glm::vec3 h : kHouses)
        addStatic({8.2f, 12, 8.2f}, h);
    addStatic({43, 3, 43}, {155, 32.5f, -174}); // castle platform
    addStatic({15, 35, 15}, {155, 32.5f, -174}); // castle tower
    addStatic({8, 12, 4}, {155, 34, -160});      // Santa
    addStatic({1, 1, 1}, {-220, 25, 0});         // the hat
}

// A snowball flies from a point 30 units out at the player's height, through the player and on,
// for 3 s, then starts again; the balls' phases are spread so some touch the player at any time.
struct Snowball {
    RigidDynamic* body;
    glm::vec3 start, direction;
    int age;
};

// Runs f with standard output going nowhere: the world's start and end lines would break up
// the benchmark's table.
template <typename F>
void quietly(F f)
{
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    f();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

void step()
{
    clearContacts();
    physicsScene->simulate(kPhysicsStepSeconds);
    physicsScene->fetchResults(true);
}

void BM_FixedStep(benchmark::State& state)
{
    const int snowballCount = static_cast<int>(state.range(0));
    quietly(initPhysics);
    buildVillage();
    if (physicsScene->actorCount() != 1 + 37 + 106 + 7 + 2 + 1 + 1)
        state.SkipWithError("the village has the wrong number of actors");

    RigidDynamic* player = createDynamicBox(1.0f, 3.0f, 1.0f);
    physicsScene->addActor(*player);
    player->setGlobalPose(at({0, 18, 0}));
    player->lockAngularAxes();
    for (int i = 0; i < kWarmUpSteps; ++i)
        step();

    std::vector<Snowball> balls;
    const glm::vec3 centre = player->getGlobalPose().p;
    for (int i = 0; i < snowballCount; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(snowballCount);
        const glm::vec3 direction(-std::cos(angle), 0.0f, -std::sin(angle));
        Snowball ball{createDynamicBox(1.0f, 1.0f, 1.0f), centre - 30.0f * direction, direction,
                      i * kSnowballLifeSteps / snowballCount};
        ball.body->setContactResponse(false); // a contact sensor: reports the hit, pushes nothing
        physicsScene->addActor(*ball.body);
        balls.push_back(ball);
    }

    std::vector<double> stepSeconds;
    std::size_t pairs = 0;
    float walkAngle = 0.0f;
    for (auto _ : state) {
        // What a frame does before the step: the player walks a circle, the balls move on.
        walkAngle += 0.5f * kPhysicsStepSeconds;
        const float vy = player->getLinearVelocity().y;
        player->setLinearVelocity({kWalkSpeed * std::cos(walkAngle), vy, kWalkSpeed * std::sin(walkAngle)});
        for (Snowball& ball : balls) {
            ball.age = (ball.age + 1) % kSnowballLifeSteps;
            ball.body->setGlobalPose(at(ball.start + ball.direction * (kSnowballStep * ball.age)));
        }

        const auto begin = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        stepSeconds.push_back(seconds);
        pairs += contactPairs.size();
    }

    if (!stepSeconds.empty()) {
        std::nth_element(stepSeconds.begin(), stepSeconds.begin() + stepSeconds.size() / 2, stepSeconds.end());
        state.counters["median_ms"] = stepSeconds[stepSeconds.size() / 2] * 1e3;
        state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(stepSeconds.size());
    }
    quietly(shutdownPhysics);
}

BENCHMARK(BM_FixedStep)
    ->ArgName("snowballs")
    ->Arg(0)
    ->Arg(10)
    ->Arg(50)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
