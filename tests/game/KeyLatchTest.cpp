// The input callbacks: what they record for handleInput.

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "input/Input.h"

namespace {

// Calls the input callbacks directly, without a window, and checks the globals they leave behind.
// A key press sets keysDown, and also keysPressed and keysLatched unless the latch is already on;
// a release clears keysDown and the latch but leaves the pressed mark for its reader. Mouse
// buttons and the wheel write to their own globals. As this state is shared between the tests, the
// fixture resets it before and after each one.
class InputCallbacks : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        keysDown.fill(false);
        keysPressed.fill(false);
        keysLatched.fill(false);
        leftMouseDown = rightMouseDown = false;
        leftClicks = 0;
        // The wheel test counts its steps from this distance.
        orbitDistance = 6.0f;
    }
    static void key(int code, int action) { keyCallback(nullptr, code, 0, action, 0); }
};

TEST_F(InputCallbacks, PressIsAnEdgeOnlyOnceUntilRelease)
{
    key(GLFW_KEY_F3, GLFW_PRESS);
    EXPECT_TRUE(keysDown[GLFW_KEY_F3]);
    EXPECT_TRUE(keysPressed[GLFW_KEY_F3]);
    EXPECT_TRUE(keysLatched[GLFW_KEY_F3]);

    keysPressed[GLFW_KEY_F3] = false; // consumed by handleInput
    key(GLFW_KEY_F3, GLFW_REPEAT);
    key(GLFW_KEY_F3, GLFW_PRESS); // a second press while latched
    EXPECT_FALSE(keysPressed[GLFW_KEY_F3]);
    EXPECT_TRUE(keysDown[GLFW_KEY_F3]);

    key(GLFW_KEY_F3, GLFW_RELEASE);
    EXPECT_FALSE(keysDown[GLFW_KEY_F3]);
    EXPECT_FALSE(keysLatched[GLFW_KEY_F3]);
    key(GLFW_KEY_F3, GLFW_PRESS);
    EXPECT_TRUE(keysPressed[GLFW_KEY_F3]);
}

TEST_F(InputCallbacks, TapWithinOnePollKeepsItsEdgeOnce)
{
    key(GLFW_KEY_SPACE, GLFW_PRESS);
    key(GLFW_KEY_SPACE, GLFW_RELEASE);
    EXPECT_TRUE(keysPressed[GLFW_KEY_SPACE]);
    EXPECT_FALSE(keysDown[GLFW_KEY_SPACE]);
    EXPECT_FALSE(keysLatched[GLFW_KEY_SPACE]);

    // Two taps in one poll are still one edge: the mark is a flag, not a count.
    key(GLFW_KEY_SPACE, GLFW_PRESS);
    key(GLFW_KEY_SPACE, GLFW_RELEASE);
    EXPECT_TRUE(keysPressed[GLFW_KEY_SPACE]);
    EXPECT_FALSE(keysDown[GLFW_KEY_SPACE]);
}

TEST_F(InputCallbacks, UnknownAndOutOfRangeKeysAreIgnored)
{
    // GLFW_KEY_UNKNOWN is -1, so without a range check it would index before the array.
    // GLFW_KEY_LAST is a valid index and the one key counted below.
    key(GLFW_KEY_UNKNOWN, GLFW_PRESS);
    key(kKeyCount, GLFW_PRESS);
    key(GLFW_KEY_LAST, GLFW_PRESS);
    int down = 0;
    for (bool d : keysDown)
        down += d;
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(keysDown[GLFW_KEY_LAST]);
}

TEST_F(InputCallbacks, MouseButtonsAndWheel)
{
    mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 0);
    EXPECT_TRUE(leftMouseDown);
    EXPECT_FALSE(rightMouseDown);
    mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(leftMouseDown);
    EXPECT_TRUE(rightMouseDown);
    EXPECT_EQ(leftClicks, 1) << "a press released before the menus look is still a click";

    // One notch forward takes 0.5 off: 6.0 to 5.5. Twelve more take off 6.0, down to -0.5, and a
    // scroll of -2.0 adds 1.0, up to 0.5.
    scrollCallback(nullptr, 0.0, 1.0);
    EXPECT_FLOAT_EQ(orbitDistance, 5.5f);
    for (int i = 0; i < 12; ++i)
        scrollCallback(nullptr, 3.0, 1.0); // no lower bound; the x offset is ignored
    EXPECT_FLOAT_EQ(orbitDistance, -0.5f);
    scrollCallback(nullptr, 0.0, -2.0);
    EXPECT_FLOAT_EQ(orbitDistance, 0.5f);
}

} // namespace
