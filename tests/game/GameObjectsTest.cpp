// The game's objects in a real GL context and a running physics world, driven frame by frame
// without the rest of the level: the snowmen's throws, the snowballs' flight and hits, the
// player's body and models, the props' boxes and the hat's actor.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/Castle.h"
#include "game/GameObject.h"
#include "game/Iceblock.h"
#include "game/Lumox.h"
#include "game/Santa.h"
#include "game/Santahat.h"
#include "game/Snowball.h"
#include "game/Snowman.h"
#include "game/SolidBox.h"
#include "physics/Physics.h"
#include "render/Geometry.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/GlTest.h"

namespace {

class GameObjects : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CaptureStdout quiet;
        if (!cellShader)
            createSharedShaders();
        initPhysics();
        sceneObjects.clear();
    }

    void TearDown() override
    {
        {
            CaptureStdout quiet;
            sceneObjects.clear();
            shutdownPhysics();
        }
        GlTest::TearDown();
    }

    static void step()
    {
        clearContacts();
        physicsScene->simulate(kPhysicsStepSeconds);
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
        player.body->setLinearVelocity(glm::vec3(0.0f), true);
        player.update(0.0f, false); // models onto the body, nothing drawn
    }

    static int countSnowballs()
    {
        int count = 0;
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

    // Runs frames of the object pass only; snowballs thrown here are drawn too.
    static void frames(int count, float dt)
    {
        CaptureStdout quiet;
        for (int i = 0; i < count; ++i)
            drawSceneObjects(dt);
    }
};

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
        throws += snowman->throwTimer == 0.0f;
    }
    EXPECT_EQ(throws, 5);
    EXPECT_EQ(countSnowballs(), 3) << "the first two have expired";

    // The ball starts 5 above the snowman and flies at the player's reported position.
    auto ball = std::dynamic_pointer_cast<Snowball>(sceneObjects.back());
    ASSERT_NE(ball, nullptr);
    const glm::vec3 aim = glm::normalize(player->getPosition() - snowmanAt);
    EXPECT_NEAR(glm::length(ball->velocity - aim), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(ball->getPosition() - (snowmanAt + glm::vec3(0, 5, 0) + aim * 2.0f)), 0.0f, 1e-4f)
        << "thrown in the pass, it flies 100 ms in the same pass";
}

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

    frames(29, 100.0f);
    EXPECT_TRUE(ball->active);
    frames(1, 100.0f);
    EXPECT_FALSE(ball->active);
    EXPECT_FLOAT_EQ(ball->lifeTime, 3000.0f);
    EXPECT_NEAR(ball->getPosition().x, -40.0f, 1e-3f);
    EXPECT_NEAR(ball->body->getGlobalPose().p.x, -40.0f, 1e-3f);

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

    // Lives can go below zero.
    throwAt(player->body->getGlobalPose().p);
    throwAt(player->body->getGlobalPose().p + glm::vec3(0.0f, 1.0f, 0.0f));
    step();
    frames(1, 16.0f);
    EXPECT_FLOAT_EQ(player->lives, -1.0f);
}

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
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_NEAR(player->body->getGlobalPose().p.y, 6.0f, 0.05f) << "box top at 3, body half height 3";
    EXPECT_FALSE(isInContact(player->body, groundPlane));

    placeBody(*player, glm::vec3(102.0f, 12.0f, -53.0f));
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_TRUE(isInContact(player->body, groundPlane));
    block->draw(16.0f);
    ice->draw(16.0f);
    EXPECT_TRUE(takeGlErrors().empty());
}

TEST_F(GameObjects, CastleBoxesStandOnItsPosition)
{
    CaptureStdout quiet;
    auto castle = std::make_shared<Castle>();
    castle->setPosition(glm::vec3(155.0f, 32.5f, -174.0f));
    EXPECT_EQ(castle->getActor(), castle->platformActor);
    EXPECT_EQ(castle->towerActor->getGlobalPose().p, glm::vec3(155.0f, 32.5f, -174.0f));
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
    hat.reset();
    EXPECT_EQ(physicsScene->actorCount(), bodiesBefore);
}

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
    expected.setRotation(1.5707964f - 1.5707964f, glm::vec3(0, 0, -1));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(santa->model->rotation[c][r], expected.rotation[c][r], 1e-5f);

    santa->hasHat = true;
    santa->draw(16.0f);
    EXPECT_EQ(santa->modelWithHat->getPosition(), santaAt);
    EXPECT_EQ(santa->model->rotation, santa->modelWithHat->rotation);
    EXPECT_TRUE(takeGlErrors().empty());
}

} // namespace
