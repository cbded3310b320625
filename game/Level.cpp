/*
 * Turns a LevelPlan into the running scene and takes it down again. A name or path goes through
 * readPlan into a plan that the file-local level keeps; buildLevel then makes objects from its
 * pieces, and lights and snow from the rest. At the start, useCameraLens and chooseStartLevel come
 * before setUpLevel. Later changes go through showLevel, which tears down and rebuilds while the
 * programs, HUD, cameras, shadow and sky stay. The pointers defined here are shared with the rest
 * of the program, and releaseLevel empties them while the GL context still exists.
 */
#include "game/Level.h"

#include <cstdio>
#include <string>

#include "audio/Audio.h"
#include "effects/DropShadow.h"
#include "effects/Hud.h"
#include "effects/ParticleSystem.h"
#include "effects/Sky.h"
#include "game/Carrot.h"
#include "game/Checkpoint.h"
#include "game/Castle.h"
#include "game/House.h"
#include "game/Iceblock.h"
#include "game/LevelMotion.h"
#include "game/Lumox.h"
#include "game/MovingPlatform.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "game/Snowman.h"
#include "game/SolidBox.h"
#include "game/Tree.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Frustum.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"
#include "render/PointLight.h"
#include "render/SharedShaders.h"
#include "render/TextureCache.h"

// Empty before the first build and in a level whose file has no sign line, so whoever draws it has
// to check.
std::shared_ptr<Geometry> signModel;
std::shared_ptr<DirectionalLight> sun;
std::shared_ptr<PointLight> lamp;
std::shared_ptr<ParticleSystem> particleSystem;
std::shared_ptr<DropShadow> dropShadow;
std::shared_ptr<Sky> sky;

namespace {

// Before the first sync the rabbit's model stands this far above its body's centre.
constexpr glm::vec3 kModelAboveBody{0.0f, 6.0f, 0.0f};
// The wind stays under everything else.
constexpr float kWindGain = 0.35f;
// Snow already falling in the first frame: this many steps of this length before it.
constexpr int kSnowWarmUpSteps = 20;
// With 20 steps this makes 8000 ms of snowfall before the first frame.
constexpr float kSnowWarmUpStepMs = 400.0f;
constexpr const char* kSignModel = "assets/models/signcastle.dae";
constexpr const char* kSnowflakeTexture = "snowflake1.dds";

Level level;
CameraLens cameraLens;

// Gives back the object unregistered, so that addPiece can still name it before addObject puts it
// in the scene list.
template <typename Object>
std::shared_ptr<Object> place(glm::vec3 position)
{
    auto object = std::make_shared<Object>();
    object->setPosition(position);
    return object;
}

void addSnowBlock(const LevelPiece& block)
{
    std::shared_ptr<BoxProp> object;
    if (block.kind == LevelPiece::Kind::Iceblock)
        object = std::make_shared<Iceblock>();
    else
        object = std::make_shared<SolidBox>();
    makeSnowBlock(*object, block.size.x, block.size.y, block.size.z);
    object->setPosition(block.position);
    object->setName(block.name);
    addObject(object);
}

void addPlayer(const glm::vec3& start)
{
    auto player = std::make_shared<Lumox>(start);
    player->setPosition(start + kModelAboveBody); // the model only; the body starts lower
    // buildLevel looks the rabbit up by this name, and findObject returns the first match, which
    // is why the level reader refuses the name to blocks and platforms.
    player->setName("Lumox");
    addObject(player);
}

// Pieces arrive in file order and addObject appends, so the order of lines in the level file is
// also the drawing order.
void addPiece(const LevelPiece& piece)
{
    using K = LevelPiece::Kind;
    switch (piece.kind) {
    case K::Rabbit:
        addPlayer(piece.position);
        break;
    case K::Snowman:
        addObject(place<Snowman>(piece.position));
        break;
    case K::House:
        addObject(place<House>(piece.position));
        break;
    case K::Sign:
        // The sign does not go into sceneObjects, so clearing that list leaves it alone:
        // tearDownLevel and releaseLevel reset it by themselves.
        signModel = importModel(kSignModel);
        signModel->setPosition(piece.position.x, piece.position.y, piece.position.z);
        break;
    case K::Castle:
        addObject(place<Castle>(piece.position));
        break;
    case K::Hat: {
        auto hat = place<Santahat>(piece.position);
        hat->setName("Santahat");
        addObject(hat);
        break;
    }
    case K::Santa: {
        auto santa = place<Santa>(piece.position);
        santa->hatModelPosition = piece.position;
        santa->setName("Santa");
        addObject(santa);
        break;
    }
    case K::Block:
    case K::Iceblock:
        addSnowBlock(piece);
        break;
    case K::Tree:
        addObject(place<Tree>(piece.position));
        break;
    case K::Platform: {
        // A platform gets its place from its path, so setPosition is not called here as it is for
        // the other pieces.
        auto platform = std::make_shared<MovingPlatform>(piece.size, PlatformPath(piece.path, piece.speed, piece.loop));
        platform->setName(piece.name);
        addObject(platform);
        break;
    }
    case K::Carrot:
        addObject(place<Carrot>(piece.position));
        break;
    case K::Checkpoint:
        addObject(place<Checkpoint>(piece.position));
        break;
    }
}

void setUpCameras()
{
    const float fov = cameraLens.fov;
    const float aspect = cameraLens.aspect;
    const float nearPlane = cameraLens.nearPlane;
    const float farPlane = cameraLens.farPlane;
    playerCamera = std::make_shared<Camera>(fov, aspect, nearPlane, farPlane);
    debugCamera = std::make_shared<Camera>(fov, aspect, nearPlane, farPlane);
    auto frustum = std::make_shared<Frustum>();
    // The frustum takes the same four values as the cameras; a narrower one would cull objects
    // that are still in view.
    frustum->setLens(fov, aspect, nearPlane, farPlane);
    setCullingFrustum(frustum);
    activeCamera = playerCamera;
}

void setUpSnow(const SnowEmitter& snow, const glm::vec3& playerPosition)
{
    // The start has made the snow's programs before the level; a level switch makes them here.
    if (!particleSystem)
        particleSystem = std::make_shared<ParticleSystem>();
    particleSystem->init();
    particleSystem->setEmitter(playerPosition + snow.above, snow.velocityMin, snow.velocityRange, snow.gravity,
                               snow.color, snow.lifeTimeMin, snow.lifeTimeRange, snow.size, snow.spawnCount);
    particleSystem->positionRange = snow.spread;
    particleSystem->loadTexture(kSnowflakeTexture);
    // Runs after the emitter and the spread are set, so the flakes made here already follow this
    // level's values.
    for (int i = 0; i < kSnowWarmUpSteps; ++i)
        particleSystem->update(kSnowWarmUpStepMs);
}

// The level's objects in the order of its file, then its lights and its snow.
void buildLevel(const LevelPlan& plan)
{
    // setPlan does not touch the look, so until this call look() still answers with the sky and
    // fog of the level before.
    level.seeWith(cameraLens.farPlane);
    for (const LevelPiece& piece : plan.pieces)
        addPiece(piece);
    sun = std::make_shared<DirectionalLight>(plan.sunDirection, plan.sunColor);
    lamp = std::make_shared<PointLight>(plan.lampPosition, plan.lampColor, plan.lampAttenuation);
    // Has to follow the pieces, because the snow hangs above the rabbit's object; the plan
    // therefore needs a rabbit, which LevelFile::parse insists on.
    setUpSnow(plan.snow, findObject("Lumox")->getPosition());
    restartLevelMotion();
}

// Every object, body, light and the snow of the running level; the programs, cameras, HUD
// and shadow stay.
void tearDownLevel()
{
    // The objects go before the physics world restarts, since the actors they point to belong to
    // that world.
    sceneObjects.clear();
    signModel.reset();
    sun.reset();
    lamp.reset();
    // Emptied so that setUpSnow makes a new system and no flakes of the old level drift into the
    // next.
    particleSystem.reset();
    restartPhysicsWorld();
}

} // namespace

const Level& currentLevel()
{
    return level;
}

void useCameraLens(const CameraLens& lens)
{
    cameraLens = lens;
}

namespace {

// The plan of the level file named, or false after the file's error line.
bool readPlan(const std::string& nameOrPath, LevelPlan& plan)
{
    std::string error;
    if (LevelFile::read(LevelFile::pathFor(nameOrPath), plan, error))
        return true;
    std::printf("%s\n", error.c_str());
    // Flushed so that the message shows at once even where the output is buffered.
    std::fflush(stdout);
    return false;
}

} // namespace

bool chooseStartLevel(const std::string& nameOrPath)
{
    LevelPlan plan;
    if (!readPlan(nameOrPath, plan))
        return false;
    // Only stores the plan; nothing is built until setUpLevel, so this works without a GL context.
    level.setPlan(std::move(plan));
    return true;
}

void setUpLevel()
{
    // Comes before buildLevel because objects take the shared programs as they are constructed: a
    // Checkpoint hands cellShader to its lantern's material.
    createSharedShaders();
    initHud();
    setUpCameras();
    // Before the level: a shadow or snow program that does not build ends the start before a model
    // is read.
    dropShadow = std::make_shared<DropShadow>();
    sky = std::make_shared<Sky>();
    particleSystem = std::make_shared<ParticleSystem>();
    buildLevel(level.plan());
    // Started once here; tearDownLevel does not stop it, so the wind blows on across a level
    // switch.
    startLoop(Sound::Wind, kWindGain);
}

bool switchLevel(const std::string& nameOrPath)
{
    // Read into a local plan first: a bad file returns before anything of the running level is
    // touched.
    LevelPlan plan;
    if (!readPlan(nameOrPath, plan))
        return false;
    showLevel(std::move(plan));
    return true;
}

// The plan comes by value, so even a copy of the running level's own plan can be shown again while
// level is being overwritten.
void showLevel(LevelPlan plan)
{
    tearDownLevel();
    level.setPlan(std::move(plan));
    buildLevel(level.plan());
}

void releaseLevel()
{
    stopLoop(Sound::Wind);
    sceneObjects.clear();
    particleSystem.reset();
    dropShadow.reset();
    sky.reset();
    sun.reset();
    lamp.reset();
    signModel.reset();
    setCullingFrustum(nullptr);
    playerCamera.reset();
    debugCamera.reset();
    activeCamera.reset();
    releaseHud();
    releaseTextureCache();
    // The programs go after the objects, whose materials were made with them.
    cellShader.reset();
    spriteShader.reset();
    colorShader.reset();
}
