#include "game/Level.h"

#include <array>
#include <vector>

#include "app/AppContext.h"
#include "audio/Audio.h"
#include "effects/DropShadow.h"
#include "effects/Frustum.h"
#include "effects/Hud.h"
#include "effects/ParticleSystem.h"
#include "effects/SharedShaders.h"
#include "game/Castle.h"
#include "game/House.h"
#include "game/Iceblock.h"
#include "game/Lumox.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "game/Snowman.h"
#include "game/SolidBox.h"
#include "game/Tree.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Geometry.h"
#include "render/ModelImport.h"
#include "render/PointLight.h"

std::shared_ptr<Geometry> signModel;
std::shared_ptr<DirectionalLight> sun;
std::shared_ptr<PointLight> lamp;
std::shared_ptr<ParticleSystem> particleSystem;
std::shared_ptr<DropShadow> dropShadow;

namespace {

constexpr glm::vec3 kPlayerModelStart{0.0f, 24.0f, 0.0f};
// The wind stays under everything else.
constexpr float kWindGain = 0.35f;

constexpr std::array<glm::vec3, 11> kSnowmen{{
    {-150, 3, -90}, {-100, 3, -10}, {-90, 3, -78}, {-70, 3, -190}, {-50, 3, -100}, {-20, 3, -90},
    {0, 3, 150},    {45, 3, 45},    {70, 3, 90},   {100, 3, 100},  {90, 3, -100},
}};

constexpr std::array<glm::vec3, 7> kHouses{{
    {-210, 18, -45}, {-190, 18, -30}, {-190, 18, -35}, {-170, 18, -45}, {-180, 20, 0}, {-170, 20, 10}, {-230, 20, 0},
}};

constexpr glm::vec3 kSignPosition{2.0f, 1.0f, -5.0f};
// Platform top at 34, tower top at 50.
constexpr glm::vec3 kCastlePosition{155.0f, 32.5f, -174.0f};
// On the castle platform.
constexpr glm::vec3 kSantaPosition{155.0f, 34.0f, -160.0f};

struct SnowBlock {
    bool outlined; // an Iceblock; otherwise a SolidBox
    glm::vec3 size;
    glm::vec3 position;
    const char* name;
};

// A 5 x 5 grid of 100 x 100 tiles (less the four under the castle), the steps up to the castle,
// a row of platforms along x = 75, and the platforms and steps around the houses.
const std::array<SnowBlock, 37> kSnowBlocks{{
    {false, {100, 4, 100}, {0, 1, -200}, "snown02"},
    {false, {100, 2, 100}, {0, 3, -100}, "snown01"},
    {false, {100, 3, 100}, {0, 1, 0}, "snow0"},
    {false, {100, 2, 100}, {0, 1, 100}, "snow01"},
    {false, {100, 4, 100}, {0, 1, 200}, "snow02"},
    {false, {100, 3, 100}, {100, 1, 0}, "snown100"},
    {false, {100, 3, 100}, {100, 1, 100}, "snow1001"},
    {false, {100, 2, 100}, {100, 1, 200}, "snow1002"},
    {false, {100, 4, 100}, {200, 1, 0}, "snown200"},
    {false, {100, 2, 100}, {200, 1, 100}, "snow2001"},
    {false, {100, 5, 100}, {200, 1, 200}, "snow1002"},
    {false, {100, 6, 100}, {-100, 1, -200}, "nsnown100n2"},
    {false, {100, 3, 100}, {-100, 1, -100}, "nsnown100n1"},
    {false, {100, 4, 100}, {-100, 1, 0}, "nsnown100"},
    {false, {100, 5, 100}, {-100, 1, 100}, "nsnow1001"},
    {false, {100, 2, 100}, {-100, 1, 200}, "nsnow1002"},
    {false, {100, 2, 100}, {-200, 1, -200}, "nsnown200n2"},
    {false, {100, 4, 100}, {-200, 1, -100}, "nsnown200n1"},
    {false, {100, 5, 100}, {-200, 1, 0}, "nsnown200"},
    {false, {100, 2, 100}, {-200, 1, 100}, "nsnow2001"},
    {false, {100, 7, 100}, {-200, 1, 200}, "nsnow2002"},
    {true, {15, 2, 10}, {155, 5, -60}, "snowsmall1"},
    {true, {15, 2, 10}, {155, 10, -80}, "snowsmall2"},
    {true, {15, 2, 10}, {155, 15, -100}, "snowsmall3"},
    {true, {15, 2, 10}, {155, 20, -120}, "snowsmall4"},
    {true, {15, 2, 10}, {155, 25, -140}, "snowsmall5"},
    {false, {50, 2, 50}, {75, 2, -75}, "snowsmall6"},
    {false, {50, 2, 50}, {75, 2, -125}, "snowsmall7"},
    {false, {50, 2, 50}, {75, 2, -175}, "snowsmall8"},
    {false, {50, 2, 50}, {75, 2, -225}, "snowsmall9"},
    {true, {30, 2, 30}, {-180, 20, 0}, "fakehouse1"},
    {true, {30, 2, 30}, {-220, 18, -40}, "fakehouse2"},
    {true, {30, 2, 30}, {-180, 18, -40}, "fakehouse3"},
    {true, {30, 2, 30}, {-220, 20, 0}, "snowhouse1"},
    {true, {15, 2, 10}, {-180, 18, 20}, "snowhouse2"},
    {true, {15, 2, 10}, {-180, 10, 40}, "snowhouse3"},
    {true, {15, 2, 10}, {-180, 5, 60}, "snowhouse4"},
}};

template <typename Object>
std::shared_ptr<Object> place(glm::vec3 position)
{
    auto object = std::make_shared<Object>();
    object->setPosition(position);
    return object;
}

void addSnowBlock(const SnowBlock& block)
{
    std::shared_ptr<BoxProp> object;
    if (block.outlined)
        object = std::make_shared<Iceblock>();
    else
        object = std::make_shared<SolidBox>();
    makeSnowBlock(*object, block.size.x, block.size.y, block.size.z);
    object->setPosition(block.position);
    object->setName(block.name);
    addObject(object);
}

// Several trees created first and registered afterwards, in the order given.
void addTrees(std::initializer_list<glm::vec2> groundPositions)
{
    std::vector<std::shared_ptr<Tree>> trees;
    for (const glm::vec2 xz : groundPositions)
        trees.push_back(place<Tree>(glm::vec3(xz.x, 0.0f, xz.y)));
    for (auto& tree : trees)
        addObject(tree);
}

void addTrees()
{
    // The ring around the village: the south edge z = 240 and the west edge x = -240 together.
    for (int x = -240; x <= 240; x += 20) {
        const float f = static_cast<float>(x);
        addTrees({{f, 240.0f}, {-240.0f, f}});
    }
    // The north edge, up to the castle.
    for (int x = -240; x <= 80; x += 20)
        addObject(place<Tree>(glm::vec3(static_cast<float>(x), 0.0f, -240.0f)));
    // The east edge, from beside the castle.
    for (int z = -50; z <= 230; z += 20)
        addObject(place<Tree>(glm::vec3(240.0f, 0.0f, static_cast<float>(z))));
    // Along the paths near the houses.
    for (int x = -250; x <= -150; x += 25) {
        const float f = static_cast<float>(x);
        addTrees({{f, -60.0f}, {f, 80.0f}, {-150.0f, f + 200.0f}});
    }
    // A scattered group in the middle, leaving the centre free.
    float s = -10.0f;
    for (int a = -100; a <= 40; a += 70) {
        for (int b = -100; b <= 65; b += 55) {
            if ((a > -20 && a < 20) || (b > -20 && b < 20))
                continue;
            addObject(place<Tree>(glm::vec3(static_cast<float>(a) + s, 0.0f, static_cast<float>(b) - s)));
            s = -s;
        }
    }
}

void setUpCameras()
{
    const float aspect = static_cast<float>(appContext->width) / static_cast<float>(appContext->height);
    const float fov = appContext->fov;
    const float nearPlane = appContext->nearPlane;
    const float farPlane = appContext->farPlane;
    playerCamera = std::make_shared<Camera>(fov, aspect, nearPlane, farPlane);
    debugCamera = std::make_shared<Camera>(fov, aspect, nearPlane, farPlane);
    auto frustum = std::make_shared<Frustum>();
    frustum->setLens(fov, aspect, nearPlane, farPlane);
    setCullingFrustum(frustum);
    activeCamera = playerCamera;
}

void setUpSnow(const glm::vec3& playerPosition)
{
    particleSystem = std::make_shared<ParticleSystem>();
    particleSystem->init();
    particleSystem->setEmitter(playerPosition + glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(-0.02f, 0.004f, -0.02f),
                               glm::vec3(0.04f, 0.002f, 0.04f), glm::vec3(0.0f, -0.000003f, 0.0f),
                               glm::vec3(1.0f, 1.0f, 1.0f), 15000.0f, 3500.0f, 0.4f, 80);
    particleSystem->positionRange = glm::vec3(15.0f, 15.0f, 15.0f);
    particleSystem->loadTexture("snowflake1.dds");
    // Let the snow fall for eight seconds before the first frame.
    for (int i = 0; i < 20; ++i)
        particleSystem->update(400.0f);
}

} // namespace

void setUpLevel()
{
    createSharedShaders();
    initHud();
    setUpCameras();

    auto player = std::make_shared<Lumox>();
    player->setPosition(kPlayerModelStart); // the model only; the body starts lower
    player->setName("Lumox");
    addObject(player);

    for (const glm::vec3& position : kSnowmen)
        addObject(place<Snowman>(position));
    for (const glm::vec3& position : kHouses)
        addObject(place<House>(position));

    signModel = importModel("assets/models/signcastle.dae");
    signModel->setPosition(kSignPosition.x, kSignPosition.y, kSignPosition.z);

    addObject(place<Castle>(kCastlePosition));

    auto hat = place<Santahat>(kSantahatStartPosition);
    hat->setName("Santahat");
    addObject(hat);

    auto santa = place<Santa>(kSantaPosition);
    santa->hatModelPosition = kSantaPosition;
    santa->setName("Santa");
    addObject(santa);

    for (const SnowBlock& block : kSnowBlocks)
        addSnowBlock(block);

    addTrees();

    sun = std::make_shared<DirectionalLight>(glm::vec3(0.0f, -1.0f, -1.0f), glm::vec3(0.8f, 0.8f, 0.8f));
    lamp = std::make_shared<PointLight>(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(1.0f, 0.4f, 0.1f));

    setUpSnow(player->getPosition());
    dropShadow = std::make_shared<DropShadow>();
    startLoop(Sound::Wind, kWindGain);
}

void releaseLevel()
{
    stopLoop(Sound::Wind);
    sceneObjects.clear();
    particleSystem.reset();
    dropShadow.reset();
    sun.reset();
    lamp.reset();
    signModel.reset();
    setCullingFrustum(nullptr);
    playerCamera.reset();
    debugCamera.reset();
    activeCamera.reset();
    releaseHud();
    cellShader.reset();
    spriteShader.reset();
    colorShader.reset();
}
