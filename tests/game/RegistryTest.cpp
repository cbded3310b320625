// The scene registry: lookups by name, the object pass, and the turn towards a target.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameObject.h"

namespace {

// An object at a fixed place that logs its draws.
class Marker : public GameObject {
public:
    // Both arguments can be left out, which gives an object at the origin that keeps no log.
    explicit Marker(glm::vec3 position = glm::vec3(0.0f), std::vector<Marker*>* log = nullptr)
        : position(position), log(log)
    {
    }
    void draw(float dt) override
    {
        lastDt = dt;
        // The entry goes in before the hook runs, so anything the hook adds to the log comes after
        // it.
        if (log)
            log->push_back(this);
        if (onDraw)
            onDraw(*this);
    }
    glm::vec3 getPosition() override { return position; }

    glm::vec3 position;
    // Not owned: it points to a vector local to the test, which has to outlive the draws. Null
    // means no log.
    std::vector<Marker*>* log;
    // -1 stands for "not drawn yet"; the tests draw with positive times, so the two cannot be
    // confused.
    float lastDt = -1.0f;
    void (*onDraw)(Marker&) = nullptr;
};

std::shared_ptr<Marker> named(const std::string& name)
{
    auto object = std::make_shared<Marker>();
    object->setName(name);
    return object;
}

class Registry : public ::testing::Test {
protected:
    // The tests share sceneObjects, so leftovers from one would change the sizes and lookups of
    // the next.
    void SetUp() override { sceneObjects.clear(); }
    void TearDown() override { sceneObjects.clear(); }
};

TEST_F(Registry, FindObjectReturnsTheFirstExactMatchOrNothing)
{
    auto unnamed = std::make_shared<Marker>();
    auto first = named("snow1002");
    auto second = named("snow1002");
    addObject(unnamed);
    addObject(first);
    addObject(named("Lumox"));
    addObject(second);

    EXPECT_EQ(findObject("snow1002"), first);
    // The empty key matches the first unnamed object.
    EXPECT_EQ(findObject(""), unnamed);
    // Near misses in case, by a trailing space and by a missing last letter: the whole name has to
    // match.
    EXPECT_EQ(findObject("lumox"), nullptr);
    EXPECT_EQ(findObject("Lumox "), nullptr);
    EXPECT_EQ(findObject("Lumo"), nullptr);
    EXPECT_NE(findObject("Lumox"), nullptr);
    EXPECT_EQ(sceneObjects.size(), 4u);
    // The registry shares ownership: it and the local hold the object.
    EXPECT_EQ(first.use_count(), 2);
}

TEST_F(Registry, ObjectPassDrawsActiveObjectsAndUnlinksInactiveOnes)
{
    std::vector<Marker*> drawn;
    auto a = std::make_shared<Marker>(glm::vec3(0.0f), &drawn);
    auto b = std::make_shared<Marker>(glm::vec3(0.0f), &drawn);
    auto c = std::make_shared<Marker>(glm::vec3(0.0f), &drawn);
    b->setName("gone");
    addObject(a);
    addObject(b);
    addObject(c);

    b->active = false;
    // Marked but not yet unlinked: still found.
    EXPECT_EQ(findObject("gone"), b);

    drawSceneObjects(12.5f);
    // The object marked inactive is skipped in the very pass that unlinks it, and the others keep
    // the order they were added in.
    EXPECT_EQ(drawn, (std::vector<Marker*>{a.get(), c.get()}));
    EXPECT_FLOAT_EQ(a->lastDt, 12.5f);
    EXPECT_EQ(sceneObjects.size(), 2u);
    EXPECT_EQ(findObject("gone"), nullptr);
    EXPECT_EQ(b.use_count(), 1); // the registry let go of its share
}

TEST_F(Registry, ObjectsAppendedDuringThePassAreDrawnInTheSamePass)
{
    std::vector<Marker*> drawn;
    // onDraw is a plain function pointer, so its lambda cannot capture the local log; a static
    // pointer, set anew on each run, carries it in.
    static std::vector<Marker*>* log = nullptr;
    log = &drawn;
    auto thrower = std::make_shared<Marker>(glm::vec3(0.0f), &drawn);
    thrower->onDraw = [](Marker&) {
        auto ball = std::make_shared<Marker>(glm::vec3(0.0f), log);
        ball->setName("ball");
        addObject(ball);
    };
    auto last = std::make_shared<Marker>(glm::vec3(0.0f), &drawn);
    // An inactive object between the thrower and the ball makes the pass unlink and append in one
    // go: thrower, last, ball ends as thrower, ball.
    last->active = false;
    addObject(thrower);
    addObject(last);

    drawSceneObjects(1.0f);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], thrower.get());
    EXPECT_EQ(drawn[1]->name, "ball");
    EXPECT_EQ(sceneObjects.size(), 2u);
}

TEST_F(Registry, AngleTowardsTurnsInTheHorizontalPlane)
{
    struct Case {
        glm::vec3 self, target;
        // Radians from the +x axis: the size is acos(dx / horizontal distance), the sign comes
        // from dz. For the last case dx = -155 and dz = 160, so acos(-0.696) gives about 2.34.
        float angle;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 1}, pi / 4},         // target further along z: positive
        {{0, 0, 0}, {1, 0, -1}, -pi / 4},       // nearer z: negative
        {{0, 0, 0}, {-1, 0, 0}, -pi},           // same z counts as nearer
        {{0, 0, 0}, {1, 0, 0}, -0.0f},
        {{5, 3, 5}, {5, 40, 9}, pi / 2},        // height makes no difference
        {{155, 34, -160}, {0, 0.5f, 0}, std::acos(-155.0f / std::sqrt(155.0f * 155.0f + 160.0f * 160.0f))},
    };
    for (const Case& c : cases) {
        Marker self(c.self);
        Marker target(c.target);
        EXPECT_NEAR(angleTowards(self, target), c.angle, 1e-5f) << c.target.x << "," << c.target.z;
    }
}

TEST_F(Registry, AngleTowardsATargetStraightAboveIsDefined)
{
    // Both targets are at horizontal distance 0, where dx / distance would be 0 / 0, a NaN. No
    // particular angle is promised here, just a number.
    Marker self(glm::vec3(1, 2, 3));
    Marker above(glm::vec3(1, 9, 3));
    Marker same(glm::vec3(1, 2, 3));
    EXPECT_FALSE(std::isnan(angleTowards(self, above)));
    EXPECT_FALSE(std::isnan(angleTowards(self, same)));
}

TEST_F(Registry, BaseObjectDoesNothing)
{
    GameObject object;
    EXPECT_TRUE(object.active);
    EXPECT_EQ(object.name, "");
    EXPECT_EQ(object.getPosition(), glm::vec3(0.0f));
    EXPECT_EQ(object.getActor(), nullptr);
    // The base class accepts a position but does not keep it, so the getter still reports the
    // origin.
    object.setPosition(glm::vec3(1.0f));
    EXPECT_EQ(object.getPosition(), glm::vec3(0.0f));

    Marker marker;
    // Marker does not override update, so this runs the inherited one: it calls draw with the same
    // time if the flag is true, and leaves lastDt at -1 if it is false.
    marker.update(5.0f, false);
    EXPECT_FLOAT_EQ(marker.lastDt, -1.0f);
    marker.update(5.0f, true);
    EXPECT_FLOAT_EQ(marker.lastDt, 5.0f);
}

} // namespace
