// The game's objects in a real GL context and a running physics world, driven frame by frame
// without the rest of the level: the snowmen's throws, the snowballs' flight and hits, the
// player's body and models, the props' boxes and the hat's actor.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/AppContext.h"
#include "effects/DropShadow.h"
#include "effects/ParticleSystem.h"
#include "game/Castle.h"
#include "game/GameObject.h"
#include "game/Iceblock.h"
#include "game/Level.h"
#include "game/Lumox.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "game/ShadowCasters.h"
#include "game/Snowball.h"
#include "game/Snowman.h"
#include "game/SolidBox.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/Geometry.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

namespace {

// Gives each test a physics world and an empty sceneObjects on top of the GL context of GlTest.
// Two clocks are driven by hand: step() advances the physics and refreshes the contacts, frames()
// runs the object pass. A test that needs a hit calls step() first and then frames(), because the
// object pass acts on the contacts the last step left behind.
class GameObjects : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CaptureStdout quiet;
        // Shaders that already exist are reused rather than built again.
        if (!cellShader)
            createSharedShaders();
        initPhysics();
        sceneObjects.clear();
    }

    void TearDown() override
    {
        {
            CaptureStdout quiet;
            // The objects go while the physics world still exists, so their destructors can take
            // their bodies out of it. The opposite order has a test of its own below.
            sceneObjects.clear();
            shutdownPhysics();
        }
        GlTest::TearDown();
    }

    static void step()
    {
        // Cleared before simulating, so that isInContact afterwards answers for this step alone. A
        // body that settled earlier counts as touching only if it still touches in the last step
        // run.
        clearContacts();
        physicsScene->simulate(kPhysicsStepSeconds);
        // Passing true waits for the simulation to finish; poses and contacts can be read as soon
        // as step() returns.
        physicsScene->fetchResults(true);
    }

    // The player registered as "Lumox", its body centre at centre and at rest.
    static std::shared_ptr<Lumox> addPlayer(glm::vec3 centre)
    {
        CaptureStdout quiet;
        auto player = std::make_shared<Lumox>();
        player->setName("Lumox");
        addObject(player);
        placeBody(*player, centre);
        return player;
    }

    static void placeBody(Lumox& player, glm::vec3 centre)
    {
        Transform pose;
        pose.p = centre;
        player.body->setGlobalPose(pose, true);
        // Speed gathered in an earlier fall would otherwise carry over to the new place.
        player.body->setLinearVelocity(glm::vec3(0.0f), true);
        player.update(0.0f, false); // models onto the body, nothing drawn
    }

    static int countSnowballs()
    {
        int count = 0;
        // The comparison adds 1 for a snowball and 0 for anything else. Balls that have expired
        // but are not yet unlinked are still counted.
        for (const auto& object : sceneObjects)
            count += dynamic_cast<Snowball*>(object.get()) != nullptr;
        return count;
    }

    static std::shared_ptr<Snowman> addSnowman(glm::vec3 position)
    {
        CaptureStdout quiet;
        auto snowman = std::make_shared<Snowman>();
        snowman->setPosition(position);
        addObject(snowman);
        return snowman;
    }

    // A registered 30 x 2 x 30 snow block with its top at y 10.
    static std::shared_ptr<SolidBox> addPlatform()
    {
        CaptureStdout quiet;
        auto block = std::make_shared<SolidBox>();
        // The block has no body until makeSnowBlock gives it one, so this comes before
        // setPosition, which then places picture and body together. Centre y 9 plus half the
        // height of 2 puts the top at 10.
        makeSnowBlock(*block, 30.0f, 2.0f, 30.0f);
        block->setPosition(glm::vec3(0.0f, 9.0f, 0.0f));
        addObject(block);
        return block;
    }

    // Runs frames of the object pass only; snowballs thrown here are drawn too.
    static void frames(int count, float dt)
    {
        CaptureStdout quiet;
        // dt is in milliseconds. There is no step() here, so the contacts stay as the last step
        // left them, however many frames are run.
        for (int i = 0; i < count; ++i)
            drawSceneObjects(dt);
    }
};

// Pins the three heights the player has. With the body's centre at y 18 the models sit 3 lower at
// 15, and the reported position 2 lower again at 13. Distances to the player elsewhere in these
// tests are measured from that reported position, 5 below the body's centre.
TEST_F(GameObjects, PlayerBodyModelsAndReportedPosition)
{
    CaptureStdout quiet;
    auto player = std::make_shared<Lumox>();
    EXPECT_EQ(player->body->getGlobalPose().p, glm::vec3(0.0f, 18.0f, 0.0f));
    EXPECT_FLOAT_EQ(player->lives, 3.0f);
    EXPECT_FALSE(player->hasHat);
    EXPECT_EQ(player->getActor(), player->body);
    EXPECT_NEAR(player->body->getMass(), 240.0f, 1e-3f);
    EXPECT_FALSE(player->model->cullable);
    EXPECT_FALSE(player->modelWithHat->cullable);

    // The level's placement moves the hatless model only, until the next sync.
    player->setPosition(glm::vec3(0.0f, 24.0f, 0.0f));
    // The model was put at 24 and the reported position is 2 below it. The body is still at 18,
    // which is why the update that follows brings the value down to 13.
    EXPECT_EQ(player->getPosition(), glm::vec3(0.0f, 22.0f, 0.0f));
    player->update(16.0f, false);
    EXPECT_EQ(player->getPosition(), glm::vec3(0.0f, 13.0f, 0.0f));
    EXPECT_EQ(player->modelWithHat->getPosition(), glm::vec3(0.0f, 15.0f, 0.0f));

    EXPECT_EQ(player->getModel(), player->model);
    player->hasHat = true;
    EXPECT_EQ(player->getModel(), player->modelWithHat);
    player->draw(16.0f);

    // A restart keeps the velocity but puts everything else back.
    Transform pose;
    pose.p = glm::vec3(50.0f, 3.0f, 7.0f);
    player->body->setGlobalPose(pose, true);
    player->body->setLinearVelocity(glm::vec3(1.0f, 2.0f, 3.0f), true);
    player->lives = -1.0f;
    player->restart();
    EXPECT_EQ(player->body->getGlobalPose().p, glm::vec3(0.0f, 18.0f, 0.0f));
    EXPECT_EQ(player->body->getLinearVelocity(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(player->lives, 3.0f);
    EXPECT_FALSE(player->hasHat);
    EXPECT_TRUE(takeGlErrors().empty());
}

// The throw timer adds up frame time and goes back to 0 with each throw. Ten frames of 100 ms make
// the first throw and the next forty make four more, five in all.
TEST_F(GameObjects, SnowmanThrowsOncePerSecondInsideFortyUnits)
{
    const glm::vec3 snowmanAt(45.0f, 3.0f, 45.0f);
    auto snowman = addSnowman(snowmanAt);
    // Reported position 5 below the body's centre: (84.9, 3, 45) is 39.9 away.
    auto player = addPlayer(glm::vec3(84.9f, 8.0f, 45.0f));
    ASSERT_NEAR(glm::length(player->getPosition() - snowmanAt), 39.9f, 1e-4f);

    frames(9, 100.0f);
    EXPECT_EQ(countSnowballs(), 0);
    frames(1, 100.0f); // the timer reaches 1000 ms
    EXPECT_EQ(countSnowballs(), 1);
    EXPECT_FLOAT_EQ(snowman->throwTimer, 0.0f);
    int throws = 1;
    for (int i = 0; i < 40; ++i) {
        frames(1, 100.0f);
        // A timer at exactly 0 after a frame means that this frame threw. Counting balls would not
        // do here, since old ones disappear meanwhile.
        throws += snowman->throwTimer == 0.0f;
    }
    EXPECT_EQ(throws, 5);
    // Balls are thrown in frames 10, 20, 30, 40 and 50, and each already flies in its own frame.
    // The first reaches 3000 ms in frame 39 and is unlinked in frame 40, the second in frame 50,
    // which leaves three.
    EXPECT_EQ(countSnowballs(), 3) << "the first two have expired";

    // The ball starts 5 above the snowman and flies at the player's reported position.
    auto ball = std::dynamic_pointer_cast<Snowball>(sceneObjects.back());
    ASSERT_NE(ball, nullptr);
    // The aim is taken from the snowman's own position, not from the higher starting point, so
    // here it is (1, 0, 0) and the ball flies level. It starts at (45, 8, 45) and is 2 units
    // further on after 100 ms, at (47, 8, 45).
    const glm::vec3 aim = glm::normalize(player->getPosition() - snowmanAt);
    EXPECT_NEAR(glm::length(ball->velocity - aim), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(ball->getPosition() - (snowmanAt + glm::vec3(0, 5, 0) + aim * 2.0f)), 0.0f, 1e-4f)
        << "thrown in the pass, it flies 100 ms in the same pass";
}

// The reach is exclusive: at exactly 40 units nothing is thrown. The timer keeps counting all the
// same, fifty frames of 100 ms giving 5000, so once the player stands at 39 units the very next
// frame throws, even one of 1 ms.
TEST_F(GameObjects, SnowmanNeverThrowsAtFortyUnitsButAtOnceWhenTheTimerIsDue)
{
    const glm::vec3 snowmanAt(45.0f, 3.0f, 45.0f);
    auto snowman = addSnowman(snowmanAt);
    auto player = addPlayer(glm::vec3(85.0f, 8.0f, 45.0f));
    ASSERT_FLOAT_EQ(glm::length(player->getPosition() - snowmanAt), 40.0f);

    frames(50, 100.0f);
    EXPECT_EQ(countSnowballs(), 0);
    EXPECT_FLOAT_EQ(snowman->throwTimer, 5000.0f);

    placeBody(*player, glm::vec3(84.0f, 8.0f, 45.0f));
    frames(1, 1.0f);
    EXPECT_EQ(countSnowballs(), 1);
}

TEST_F(GameObjects, SnowballExpiresAfterThreeSecondsAndSixtyUnitsAndFreesItsBody)
{
    addPlayer(glm::vec3(0.0f, 18.0f, 0.0f));
    // Counted after the player has joined, so the difference below is the ball's body alone.
    const std::size_t bodiesBefore = physicsScene->actorCount();
    {
        CaptureStdout quiet;
        auto ball = std::make_shared<Snowball>();
        ball->setPosition(glm::vec3(-100.0f, 50.0f, 0.0f));
        ball->velocity = glm::vec3(1.0f, 0.0f, 0.0f);
        addObject(ball);
    }
    EXPECT_EQ(physicsScene->actorCount(), bodiesBefore + 1);
    auto ball = std::dynamic_pointer_cast<Snowball>(sceneObjects.back());

    // The ball covers 0.02 units per millisecond: 3000 ms take it 60 units, from x -100 to -40.
    // After 29 frames it has lived 2900 ms and is still active; the thirtieth frame ends it.
    frames(29, 100.0f);
    EXPECT_TRUE(ball->active);
    frames(1, 100.0f);
    EXPECT_FALSE(ball->active);
    EXPECT_FLOAT_EQ(ball->lifeTime, 3000.0f);
    EXPECT_NEAR(ball->getPosition().x, -40.0f, 1e-3f);
    // The ball moves itself in the object pass, and its body has to follow for later contacts to
    // be found where the ball is drawn.
    EXPECT_NEAR(ball->body->getGlobalPose().p.x, -40.0f, 1e-3f);

    // The test's own reference would keep the ball and its body alive, so it is dropped first. The
    // next frame unlinks the inactive ball, which destroys it and frees the body.
    ball.reset();
    frames(1, 100.0f);
    EXPECT_EQ(countSnowballs(), 0);
    EXPECT_EQ(physicsScene->actorCount(), bodiesBefore);
}

TEST_F(GameObjects, TwoHitsInOneFrameTakeTwoLives)
{
    auto player = addPlayer(glm::vec3(0.0f, 18.0f, 0.0f));
    auto throwAt = [](glm::vec3 position) {
        CaptureStdout quiet;
        auto ball = std::make_shared<Snowball>();
        ball->setPosition(position);
        addObject(ball);
    };
    throwAt(glm::vec3(0.0f, 19.0f, 0.5f));
    throwAt(glm::vec3(0.5f, 17.0f, 0.0f));
    throwAt(glm::vec3(30.0f, 17.0f, 0.0f)); // a miss
    step();
    std::vector<bool> touching;
    for (const auto& object : sceneObjects) {
        if (auto* ball = dynamic_cast<Snowball*>(object.get()))
            touching.push_back(isInContact(ball->body, player->body));
    }
    ASSERT_EQ(touching, (std::vector<bool>{true, true, false}));

    frames(1, 16.0f);
    EXPECT_FLOAT_EQ(player->lives, 1.0f);
    frames(1, 16.0f); // the hits are unlinked; the miss flies on
    EXPECT_EQ(countSnowballs(), 1);

    // Two hits with one heart left: the hearts end at none, never below.
    throwAt(player->body->getGlobalPose().p);
    throwAt(player->body->getGlobalPose().p + glm::vec3(0.0f, 1.0f, 0.0f));
    step();
    frames(1, 16.0f);
    EXPECT_FLOAT_EQ(player->lives, 0.0f);

    // A rabbit that has lost (here by a fall, hearts left) takes no more hits; a restart makes it
    // take them again.
    player->lives = 2.0f;
    player->lost = true;
    frames(1, 16.0f);
    throwAt(player->body->getGlobalPose().p);
    step();
    frames(1, 16.0f);
    EXPECT_FLOAT_EQ(player->lives, 2.0f) << "a hit after the Gameover changes nothing";
    player->restart();
    EXPECT_FALSE(player->lost);
    step();
    frames(1, 16.0f);
    throwAt(player->body->getGlobalPose().p);
    step();
    frames(1, 16.0f);
    EXPECT_FLOAT_EQ(player->lives, 2.0f) << "lives 3 after the restart, minus the hit";
}

// A snow block is one actor and one picture at the same place. The test drops the player's body on
// it and then beside it, and tells the two apart by height and by contact with the ground plane.
TEST_F(GameObjects, SnowBlockIsSolidWhereItIsPlaced)
{
    CaptureStdout quiet;
    auto block = std::make_shared<SolidBox>();
    EXPECT_EQ(block->getActor(), nullptr);
    makeSnowBlock(*block, 50.0f, 2.0f, 50.0f);
    block->setPosition(glm::vec3(75.0f, 2.0f, -75.0f));
    ASSERT_NE(block->getActor(), nullptr);
    EXPECT_EQ(block->getActor()->getGlobalPose().p, glm::vec3(75.0f, 2.0f, -75.0f));
    EXPECT_EQ(block->getPosition(), glm::vec3(75.0f, 2.0f, -75.0f));

    // A box prop that never became a snow block is only a picture.
    auto ice = std::make_shared<Iceblock>();
    ice->setPosition(glm::vec3(75.0f, 20.0f, -75.0f));
    EXPECT_EQ(ice->getActor(), nullptr);
    EXPECT_EQ(ice->getPosition(), glm::vec3(75.0f, 20.0f, -75.0f));

    // The block spans x 50..100 and z -100..-50: the body (2 x 6 x 2) lands well inside its
    // corner, then well beside it, clear of the edge where contact margins decide.
    auto player = addPlayer(glm::vec3(97.0f, 12.0f, -53.0f));
    // The feet start at y 9, 6 above the block's top; the steps leave time to fall and come to
    // rest.
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_NEAR(player->body->getGlobalPose().p.y, 6.0f, 0.05f) << "box top at 3, body half height 3";
    EXPECT_FALSE(isInContact(player->body, groundPlane));

    // The body now spans x 101 to 103, one unit clear of the block's edge at 100, so it falls past
    // it to the ground.
    placeBody(*player, glm::vec3(102.0f, 12.0f, -53.0f));
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_TRUE(isInContact(player->body, groundPlane));
    block->draw(16.0f);
    ice->draw(16.0f);
    EXPECT_TRUE(takeGlErrors().empty());
}

// The castle has two bodies, a platform and a tower, and setPosition moves both. With the castle
// at y 32.5 the platform's top is 1.5 above that and the tower's 17.5 above.
TEST_F(GameObjects, CastleBoxesStandOnItsPosition)
{
    CaptureStdout quiet;
    auto castle = std::make_shared<Castle>();
    castle->setPosition(glm::vec3(155.0f, 32.5f, -174.0f));
    EXPECT_EQ(castle->getActor(), castle->platformActor);
    EXPECT_EQ(castle->towerActor->getGlobalPose().p, glm::vec3(155.0f, 32.5f, -174.0f));
    // 15 units off in x and 14 in z from the castle's centre: over the platform but beside the
    // tower. Both drops start with the feet 3 above the surface, and the body rests with its
    // centre 3 above it.
    auto player = addPlayer(glm::vec3(140.0f, 40.0f, -160.0f));
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_NEAR(player->body->getGlobalPose().p.y, 37.0f, 0.05f) << "platform top at 34";
    placeBody(*player, glm::vec3(155.0f, 56.0f, -174.0f));
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_NEAR(player->body->getGlobalPose().p.y, 53.0f, 0.05f) << "tower top at 50";
}

TEST_F(GameObjects, HatTakesItsBoxOutOfTheWorldWhenItGoes)
{
    CaptureStdout quiet;
    const std::size_t bodiesBefore = physicsScene->actorCount();
    auto hat = std::make_shared<Santahat>();
    hat->setPosition(kSantahatStartPosition);
    EXPECT_EQ(physicsScene->actorCount(), bodiesBefore + 1);
    EXPECT_EQ(hat->getActor()->getGlobalPose().p, kSantahatStartPosition);
    // The hat was never added to sceneObjects, so this is its last reference and the destructor
    // runs here.
    hat.reset();
    EXPECT_EQ(physicsScene->actorCount(), bodiesBefore);
}

// Covers the shutdown order in which objects outlive the physics world. Nothing is compared: the
// test passes by getting through both destructors without a crash.
TEST_F(GameObjects, HatAndSnowballDestroyedAfterThePhysicsShutdownAreHarmless)
{
    {
        CaptureStdout quiet;
        addObject(std::make_shared<Santahat>());
        addObject(std::make_shared<Snowball>());
        shutdownPhysics();
        sceneObjects.clear();
        initPhysics(); // for TearDown
    }
    SUCCEED();
}

// Santa turns towards the player as he is drawn, and his hatted model is moved into place only
// when he is drawn with the hat. Until then that model stays at the origin, whatever
// hatModelPosition holds.
TEST_F(GameObjects, SantaFacesThePlayerAndWearsTheHatWhereItWasPut)
{
    CaptureStdout quiet;
    auto santa = std::make_shared<Santa>();
    const glm::vec3 santaAt(155.0f, 34.0f, -160.0f);
    santa->setPosition(santaAt);
    santa->hatModelPosition = santaAt;
    EXPECT_EQ(santa->getActor()->getGlobalPose().p, santaAt);
    EXPECT_EQ(santa->modelWithHat->getPosition(), glm::vec3(0.0f));

    auto player = addPlayer(glm::vec3(155.0f, 40.0f, -150.0f)); // straight along +z
    santa->draw(16.0f);
    Geometry expected;
    // The player is straight along +z, a direction of a quarter turn. The model's own quarter turn
    // is taken off again, so the expected angle is 0.
    expected.setRotation(1.5707964f - 1.5707964f, glm::vec3(0, 0, -1));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(santa->model->rotation[c][r], expected.rotation[c][r], 1e-5f);

    santa->hasHat = true;
    santa->draw(16.0f);
    EXPECT_EQ(santa->modelWithHat->getPosition(), santaAt);
    // Compared exactly, without a tolerance: both models must be given the same rotation, or Santa
    // would jump round when he gets the hat.
    EXPECT_EQ(santa->model->rotation, santa->modelWithHat->rotation);
    EXPECT_TRUE(takeGlErrors().empty());
}

} // namespace

namespace {

// What the frame pass draws, as seen by camera: the objects given, then the drop shadows of spots.
std::vector<Rgba> drawShadowScene(const Camera& camera, DropShadow& shadow,
                                  const std::vector<std::shared_ptr<GameObject>>& objects,
                                  const std::vector<ShadowSpot>& spots)
{
    // Both programs need the camera, since the objects passed in may be drawn with either.
    for (Shader* program : {cellShader.get(), colorShader.get()})
        camera.uploadData(*program);
    cellShader->use();
    cellShader->setUniform("dl_direction[0]", glm::vec3(0.0f, -1.0f, -1.0f));
    cellShader->setUniform("dl_color[0]", glm::vec3(0.8f));
    // One directional light and no point or spot lights, so the brightness of the snow does not
    // depend on lights an earlier test left in the shader.
    cellShader->setUniform("dl_count", 1);
    cellShader->setUniform("pl_count", 0);
    cellShader->setUniform("sl_count", 0);
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glClearColor(0.3f, 0.35f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The objects are drawn first, so that the shadows are laid over a finished picture and its
    // depth. A frame time of 0 keeps the objects from moving between two pictures that are
    // compared.
    for (const auto& object : objects)
        object->draw(0.0f);
    shadow.draw(camera, spots);
    return readPixels();
}

float brightness(const Rgba& p)
{
    // The plain mean of the three colours; alpha is left out.
    return (static_cast<float>(p.r) + static_cast<float>(p.g) + static_cast<float>(p.b)) / 3.0f;
}

TEST_F(GameObjects, DropShadowLiesUnderTheRabbitOverAPlatformAndNowhereOverTheVoid)
{
    AppContext drawContext;
    // Without culling the objects are drawn whatever the frustum test would say of them.
    drawContext.frustumCulling = false;
    AppContext* savedContext = appContext;
    appContext = &drawContext;
    CaptureStdout quiet;
    DropShadow shadow;

    // The rabbit mid-jump, its feet 7 above the platform.
    auto block = addPlatform();
    auto player = addPlayer(glm::vec3(0.0f, 20.0f, 0.0f));

    std::vector<ShadowSpot> spots;
    collectShadowSpots(spots);
    ASSERT_EQ(spots.size(), 1u) << "the rabbit's; the block casts none";
    // A copy, because collectShadowSpots refills spots further down while this place is still
    // being measured.
    const ShadowSpot spot = spots[0];
    EXPECT_NEAR(spot.position.y, 10.0f, 0.06f);
    // The body's centre at 20 less its half height of 3 puts the feet at 17, which is 7 above the
    // platform's top at 10.
    EXPECT_NEAR(spot.height, 7.0f, 0.06f);
    EXPECT_EQ(spot.normal, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(spot.radius, kLumoxShadowRadius);

    // Looking down from above and behind, as the player camera does.
    Camera camera(60.0f, 1.0f, 0.1f, 1000.0f);
    camera.target = glm::vec3(0.0f, 12.0f, 0.0f);
    camera.pitch = 0.9f;
    camera.update(25.0f, 0, 0, false, false);
    const auto pixelAt = [&](const std::vector<Rgba>& pixels, glm::vec3 world) {
        // Projects a world point to its pixel. A clip.x / clip.w of 0 becomes 0.5 of the width,
        // the middle column. Rows count from the bottom, as GL reads them. The index is not
        // checked, so the point has to be in view.
        const glm::vec4 clip = camera.projectionMatrix * camera.viewMatrix * glm::vec4(world, 1.0f);
        const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kGlTestWidth);
        const int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kGlTestHeight);
        return pixels[static_cast<std::size_t>(y * kGlTestWidth + x)];
    };

    // For a person: the rabbit and its shadow. The check leaves the rabbit out, which would hide
    // part of the disc from this angle.
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "kesto-shadows";
    std::filesystem::create_directories(directory);
    savePng((directory / "mid-jump.png").string(), drawShadowScene(camera, shadow, {block, player}, spots));
    // The same view without and with the spot, so a difference between the two pictures can only
    // come from the shadow.
    const std::vector<Rgba> bare = drawShadowScene(camera, shadow, {block}, {});
    const std::vector<Rgba> shaded = drawShadowScene(camera, shadow, {block}, spots);
    const float under = brightness(pixelAt(shaded, spot.position));
    EXPECT_LT(under, 0.85f * brightness(pixelAt(bare, spot.position))) << "a dark disc under the rabbit";
    // Six units to the side is still on the platform, which reaches 15 from its centre, so snow is
    // compared with snow.
    const glm::vec3 aside = spot.position + glm::vec3(6.0f, 0.0f, 0.0f);
    EXPECT_NEAR(brightness(pixelAt(shaded, aside)), brightness(pixelAt(bare, aside)), 1.0f) << "and only there";

    // Standing on the platform it is darker still; higher up it is smaller and fainter.
    placeBody(*player, glm::vec3(0.0f, 13.0f, 0.0f));
    collectShadowSpots(spots);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_NEAR(spots[0].height, 0.0f, 0.06f);
    const std::vector<Rgba> standing = drawShadowScene(camera, shadow, {block}, spots);
    EXPECT_LT(brightness(pixelAt(standing, spot.position)), under);
    EXPECT_LT(DropShadow::diameter(kLumoxShadowRadius, 7.0f), DropShadow::diameter(kLumoxShadowRadius, 0.0f));
    EXPECT_LT(DropShadow::opacity(7.0f), DropShadow::opacity(0.0f));

    // More than its reach above anything there is no shadow at all.
    placeBody(*player, glm::vec3(0.0f, 10.0f + 3.0f + kShadowReach + 1.0f, 0.0f));
    collectShadowSpots(spots);
    EXPECT_TRUE(spots.empty()) << "over the void";
    // The opacity reaches 0 just where spots stop being collected, so the shadow fades out instead
    // of vanishing at once.
    EXPECT_EQ(DropShadow::opacity(kShadowReach), 0.0f);

    appContext = savedContext;
    EXPECT_TRUE(takeGlErrors().empty());
}

// The rabbit shows the clip of its motion, on both of its models.
TEST_F(GameObjects, PlayerShowsTheClipOfItsMotion)
{
    CaptureStdout quiet;
    addPlatform();
    auto player = addPlayer(glm::vec3(0.0f, 13.0f, 0.0f));
    ASSERT_EQ(player->animator.clipCount(), 5) << "walk and the four clip files";
    // Both models share one animator: the boned parts of the hatted model point at its pose.
    // Picking up the hat therefore does not interrupt the clip.
    for (const auto& child : player->modelWithHat->children) {
        if (child->hasBones) {
            EXPECT_EQ(child->poseSource, &player->animator.pose());
        }
    }

    player->update(16.0f, false);
    EXPECT_EQ(player->animationState.clip(), LumoxClip::Idle);
    player->animate = true;
    player->update(16.0f, false);
    EXPECT_EQ(player->animationState.clip(), LumoxClip::Walk);

    // No physics step runs in this test, so update() sees exactly the velocity set here. Upward
    // speed selects the jump, and downward speed in the air the fall.
    player->body->setLinearVelocity(glm::vec3(0.0f, 12.0f, 0.0f), true);
    player->update(16.0f, false);
    EXPECT_EQ(player->animationState.clip(), LumoxClip::Jump);
    placeBody(*player, glm::vec3(0.0f, 25.0f, 0.0f));
    // Set after placeBody, which zeroes the velocity.
    player->body->setLinearVelocity(glm::vec3(0.0f, -3.0f, 0.0f), true);
    player->update(16.0f, false);
    EXPECT_EQ(player->animationState.clip(), LumoxClip::Fall);
    EXPECT_LT(player->animator.playingWeight(), 1.0f) << "fading from the jump";
    // Twelve more updates of 16 ms, 192 ms, are enough for the fade to finish.
    for (int i = 0; i < 12; ++i)
        player->update(16.0f, false);
    EXPECT_FLOAT_EQ(player->animator.playingWeight(), 1.0f);
    player->draw(16.0f);
    EXPECT_TRUE(takeGlErrors().empty());
}

} // namespace

// A level switch (N, F9) reads the whole file first: a broken one leaves the running level as it
// was, objects and bodies alike; a good one replaces every object and body.
TEST_F(GameObjects, ALevelSwitchKeepsTheRunningLevelWhenTheFileIsBroken)
{
    const std::string path = testing::TempDir() + "kesto-switch-level.txt";
    const std::string level = "rabbit 0 18 0\nhat 1 2 3\nsanta 4 5 6\nblock ground 0 1 0 50 2 50\n"
                              "sun 0 -1 -1 0.8 0.8 0.8\nlamp 0 0 0 1 1 1 1 0.4 0.1\n"
                              "snow 0 100 0 -0.02 0.004 -0.02 0.04 0.002 0.04 0 -0.000003 0 1 1 1 15000 3500 0.4 "
                              "80 15 15 15\n";
    std::ofstream(path) << level;
    {
        CaptureStdout quiet;
        ASSERT_TRUE(switchLevel(path));
    }
    EXPECT_EQ(currentLevel().name(), "kesto-switch-level");
    ASSERT_EQ(sceneObjects.size(), 4u);
    const GameObject* firstObject = sceneObjects.front().get();
    EXPECT_EQ(physicsScene->actorCount(), 5u) << "ground plane, rabbit, hat, Santa, block";

    std::ofstream(path) << "rabbit 0 18 0\nhat 1 2 3\ntre 1 2 3\n";
    {
        CaptureStdout output;
        EXPECT_FALSE(switchLevel(path));
        EXPECT_EQ(output.text(), "ERROR: " + path + ":3: unknown object \"tre\"\n");
    }
    EXPECT_EQ(sceneObjects.size(), 4u);
    EXPECT_EQ(sceneObjects.front().get(), firstObject);
    EXPECT_EQ(physicsScene->actorCount(), 5u);

    // The running level's file replaced by what is not a level file (F9 reads the same path): a
    // FIFO nobody writes and a link to a device that never ends are refused at once, as a folder is.
    const std::vector<std::pair<std::function<void()>, std::string>> notLevels{
        {[&] { mkfifo(path.c_str(), 0600); }, "is a FIFO, not a level file"},
        {[&] { std::filesystem::create_symlink("/dev/zero", path); }, "is a device, not a level file"},
        {[&] { std::filesystem::create_directory(path); }, "is a folder, not a level file"},
    };
    for (const auto& [make, what] : notLevels) {
        std::filesystem::remove(path);
        make();
        CaptureStdout output;
        EXPECT_FALSE(switchLevel(path));
        EXPECT_EQ(output.text(), "ERROR: " + path + ": " + what + "\n");
        EXPECT_EQ(sceneObjects.front().get(), firstObject);
    }
    std::filesystem::remove(path);

    std::ofstream(path) << level << "tree 30 0 30\n";
    {
        CaptureStdout quiet;
        ASSERT_TRUE(switchLevel(path));
    }
    EXPECT_EQ(sceneObjects.size(), 5u);
    EXPECT_EQ(physicsScene->actorCount(), 6u) << "the old level's bodies are gone";
    EXPECT_EQ(findObject("Lumox")->getActor()->getGlobalPose().p, glm::vec3(0.0f, 18.0f, 0.0f));

    sceneObjects.clear();
    particleSystem.reset();
    sun.reset();
    lamp.reset();
    signModel.reset();
}
