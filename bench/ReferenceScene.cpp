#include "bench/ReferenceScene.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/constants.hpp>

#include "app/AppContext.h"
#include "app/FrameProfile.h"
#include "effects/Frustum.h"
#include "effects/ParticleSystem.h"
#include "effects/SharedShaders.h"
#include "game/BoxProp.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/PointLight.h"
#include "render/Shader.h"

struct ReferenceSceneObjects {
    std::vector<std::shared_ptr<Geometry>> drawables;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<Frustum> frustum;
    std::shared_ptr<DirectionalLight> sun;
    std::shared_ptr<PointLight> lamp;
    std::shared_ptr<ParticleSystem> snow;
};

namespace {

constexpr glm::vec3 kSkyColor{0.3f, 0.35f, 1.0f};
// The player camera at the start: the rabbit stands on the tile with its top at 2.5, reported
// at y 0.5; the camera aims 7.5 above that from its orbit distance of 6.
constexpr float kGroundTop = 2.5f;
constexpr glm::vec3 kPlayerPosition{0.0f, 0.5f, 0.0f};
constexpr glm::vec3 kCameraTarget = kPlayerPosition + glm::vec3(0.0f, 7.5f, 0.0f);
constexpr float kOrbitDistance = 6.0f;
constexpr float kCrateSize = 3.0f;
constexpr int kCrateColumns = 12;
constexpr float kFirstCrateRow = -34.0f;
constexpr float kCrateRowStep = 14.0f;
constexpr int kSphereSlices = 32;
constexpr int kSphereStacks = 32;
constexpr float kSphereRadius = 1.5f;
// The snow column: as wide as the one that follows the player, as high as what the camera sees.
constexpr float kSnowHalfWidth = 28.0f;
constexpr float kSnowHeight = 60.0f;

// A UV sphere: slices x (stacks - 1) x 2 triangles.
GeometryData makeSphere(float radius, int slices, int stacks)
{
    GeometryData data;
    for (int stack = 0; stack <= stacks; ++stack) {
        const float polar = glm::pi<float>() * static_cast<float>(stack) / static_cast<float>(stacks);
        for (int slice = 0; slice <= slices; ++slice) {
            const float azimuth = 2.0f * glm::pi<float>() * static_cast<float>(slice) / static_cast<float>(slices);
            const glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
            data.positions.push_back(radius * n);
            data.normals.push_back(n);
            data.uvs.emplace_back(static_cast<float>(slice) / static_cast<float>(slices),
                                  static_cast<float>(stack) / static_cast<float>(stacks));
        }
    }
    const unsigned row = static_cast<unsigned>(slices + 1);
    for (unsigned stack = 0; stack < static_cast<unsigned>(stacks); ++stack) {
        for (unsigned slice = 0; slice < static_cast<unsigned>(slices); ++slice) {
            const unsigned a = stack * row + slice;
            const unsigned b = a + row;
            // Counter-clockwise seen from outside; the caps lose their degenerate triangle.
            if (stack != 0)
                data.indices.insert(data.indices.end(), {a, a + 1, b});
            if (stack != static_cast<unsigned>(stacks) - 1)
                data.indices.insert(data.indices.end(), {a + 1, b + 1, b});
        }
    }
    return data;
}

std::shared_ptr<Geometry> placed(std::shared_ptr<Geometry> geometry, const glm::vec3& position)
{
    geometry->setPosition(position.x, position.y, position.z);
    return geometry;
}

void addBoxes(ReferenceSceneObjects& scene)
{
    const auto snowMaterial = makeBoxMaterial("snow_texture.dds");
    scene.drawables.push_back(placed(
        std::make_shared<Geometry>(glm::mat4(1.0f), makeBox(100.0f, 3.0f, 100.0f), snowMaterial),
        glm::vec3(0.0f, kGroundTop - 1.5f, 0.0f)));
    const auto crateMaterial = makeBoxMaterial("wood_snow_texture.dds");
    const GeometryData crate = makeBox(kCrateSize, kCrateSize, kCrateSize);
    const float tanHalfFov = std::tan(glm::radians(appContext->fov) * 0.5f);
    for (int i = 0; i < kReferenceBoxes - 1; ++i) {
        const int rowIndex = i / kCrateColumns;
        const int column = i % kCrateColumns;
        const float z = kFirstCrateRow - kCrateRowStep * static_cast<float>(rowIndex);
        // Spread across 90 % of the view width at that distance, so that every crate is drawn.
        const float halfWidth = 0.9f * (kOrbitDistance - z) * tanHalfFov;
        const float x = halfWidth * (2.0f * static_cast<float>(column) / (kCrateColumns - 1) - 1.0f);
        scene.drawables.push_back(placed(std::make_shared<Geometry>(glm::mat4(1.0f), crate, crateMaterial),
                                         glm::vec3(x, kGroundTop + kCrateSize / 2.0f, z)));
    }
}

void addMeshes(ReferenceSceneObjects& scene)
{
    auto material = std::make_shared<Material>(cellShader, glm::vec3(0.9f, 0.9f, 0.95f));
    material->ambientReflection = 0.3f;
    material->diffuseReflection = 0.9f;
    const GeometryData sphere = makeSphere(kSphereRadius, kSphereSlices, kSphereStacks);
    // Between the camera and the crates, like the rabbit and the nearer snowmen.
    for (int i = 0; i < kReferenceMeshes; ++i) {
        const float x = -9.0f + 2.0f * static_cast<float>(i);
        const float z = -10.0f - 5.0f * static_cast<float>(i % 4);
        scene.drawables.push_back(placed(std::make_shared<Geometry>(glm::mat4(1.0f), sphere, material),
                                         glm::vec3(x, kGroundTop + kSphereRadius, z)));
    }
}

// 10,000 resting flakes (the emitter plus 9,999) that neither fall nor die and no new ones: the
// update and render programs run over exactly kReferenceParticles points every frame.
void addSnow(ReferenceSceneObjects& scene)
{
    auto snow = std::make_shared<ParticleSystem>();
    snow->init();
    // As in the game, the emitter is 100 above the player; flakes below the player's level go.
    const glm::vec3 spawn = kPlayerPosition + glm::vec3(0.0f, 100.0f, 0.0f);
    snow->setEmitter(spawn, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f), 1.0e9f, 0.0f, 0.4f, 0);
    snow->positionRange = glm::vec3(15.0f);
    snow->loadTexture("snowflake1.dds");

    std::vector<Particle> particles(kReferenceParticles);
    particles[0].position = spawn;
    particles[0].type = 0;
    std::mt19937 random(12345u);
    std::uniform_real_distribution<float> across(-kSnowHalfWidth, kSnowHalfWidth);
    std::uniform_real_distribution<float> up(0.0f, kSnowHeight);
    std::uniform_real_distribution<float> sizes(0.3f, 0.5f);
    for (std::size_t i = 1; i < particles.size(); ++i) {
        Particle& p = particles[i];
        p.position = glm::vec3(kCameraTarget.x + across(random), kGroundTop + up(random), kCameraTarget.z + across(random));
        p.color = glm::vec3(1.0f);
        p.lifeTime = 1.0e9f;
        p.size = sizes(random);
        p.type = 1;
    }
    glBindBuffer(GL_ARRAY_BUFFER, snow->buffers[snow->currentBuffer]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)), particles.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    snow->particleCount = kReferenceParticles;
    scene.snow = snow;
}

void setUpCameraAndLights(ReferenceSceneObjects& scene)
{
    const float aspect = static_cast<float>(appContext->width) / static_cast<float>(appContext->height);
    scene.camera = std::make_shared<Camera>(appContext->fov, aspect, appContext->nearPlane, appContext->farPlane);
    scene.camera->target = kCameraTarget;
    scene.camera->update(kOrbitDistance, 0, 0, false, false);
    scene.frustum = std::make_shared<Frustum>();
    scene.frustum->setLens(appContext->fov, aspect, appContext->nearPlane, appContext->farPlane);
    scene.frustum->setView(scene.camera->position, scene.camera->position + scene.camera->viewDirection(),
                           scene.camera->upDirection());
    scene.sun = std::make_shared<DirectionalLight>(glm::vec3(0.0f, -1.0f, -1.0f), glm::vec3(0.8f));
    scene.lamp = std::make_shared<PointLight>(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(1.0f, 0.4f, 0.1f));
}

// The same per-frame uploads as the game's frame pass.
void uploadFrameData(ReferenceSceneObjects& scene)
{
    scene.camera->uploadData(*spriteShader);
    scene.camera->uploadData(*cellShader);
    scene.camera->uploadData(*colorShader);
    scene.sun->uploadData(*cellShader);
    scene.lamp->uploadData(*cellShader);
    cellShader->use();
    cellShader->setUniform("dl_count", 1);
    cellShader->setUniform("pl_count", 1);
    cellShader->setUniform("sl_count", 0);
    scene.snow->setCamera(*scene.camera);
}

void drawScene(ReferenceSceneObjects& scene, float frameTimeMs)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    uploadFrameData(scene);
    markFramePhase(FramePhase::SetUp);
    for (const auto& drawable : scene.drawables)
        drawable->draw(true, false, 0.0f);
    markFramePhase(FramePhase::Objects);
    scene.snow->update(frameTimeMs);
    scene.snow->draw();
    markFramePhase(FramePhase::Particles);
}

void saveBackBuffer(const std::string& path)
{
    const int width = appContext->width;
    const int height = appContext->height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::string command = "/usr/bin/convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " -depth 8 rgba:- -flip '" + path + "'";
    if (FILE* pipe = popen(command.c_str(), "w")) {
        std::fwrite(pixels.data(), 1, pixels.size(), pipe);
        pclose(pipe);
    }
}

} // namespace

ReferenceScene::ReferenceScene() = default;

ReferenceScene::~ReferenceScene()
{
    close();
}

int ReferenceScene::meshTriangles()
{
    return static_cast<int>(makeSphere(kSphereRadius, kSphereSlices, kSphereStacks).indices.size() / 3);
}

bool ReferenceScene::open(GLFWwindow* game)
{
    gameWindow = game;
    // The game's window hints, so that both contexts are alike.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(appContext->width, appContext->height, "kesto-bench reference", nullptr, game);
    if (!window) {
        glfwMakeContextCurrent(gameWindow);
        return false;
    }
    glfwSetWindowPos(window, appContext->width + 20, 0);
    glfwMakeContextCurrent(window);
    glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);

    objects = std::make_unique<ReferenceSceneObjects>();
    setUpCameraAndLights(*objects);
    addBoxes(*objects);
    addMeshes(*objects);
    addSnow(*objects);
    glfwMakeContextCurrent(gameWindow);
    return true;
}

void ReferenceScene::drawFrame(float frameTimeMs, const std::string& screenshotPath)
{
    if (!window)
        return;
    glfwMakeContextCurrent(window);
    // The geometry draw culls against the global culling frustum: ours while we draw.
    const std::shared_ptr<Frustum> gameFrustum = cullingFrustum;
    setCullingFrustum(objects->frustum);

    beginFrameTiming();
    drawScene(*objects, frameTimeMs);
    glfwSwapBuffers(window);
    markFramePhase(FramePhase::Swap);
    endFrameTiming();
    particleSum += objects->snow->particleCount;
    ++frames;

    if (!screenshotPath.empty()) {
        // The back buffer is undefined after a swap: draw once more, untimed, and read it back.
        const bool profiling = frameProfile.enabled;
        frameProfile.enabled = false;
        drawScene(*objects, 0.0f);
        saveBackBuffer(screenshotPath);
        frameProfile.enabled = profiling;
    }

    setCullingFrustum(gameFrustum);
    glfwMakeContextCurrent(gameWindow);
}

void ReferenceScene::close()
{
    if (!window)
        return;
    // Its vertex arrays and transform feedback belong to its own context.
    glfwMakeContextCurrent(window);
    objects.reset();
    glfwMakeContextCurrent(gameWindow);
    glfwDestroyWindow(window);
    window = nullptr;
}
