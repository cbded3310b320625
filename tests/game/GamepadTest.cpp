// The gamepad as the input handling reads it: the dead zone, and button changes turned into
// presses by the keys' latch.

#include <cmath>

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "input/Gamepad.h"
#include "tests/support/CaptureStdout.h"

namespace {

// Drives the gamepad polling with a made-up pad, and checks the stick's dead zone on its own. The
// fixture points the readGamepad hook at a reader that hands over fakePad, so a test sets fields
// there and calls poll(). pollGamepad then updates the shared gamepad, padButtonsPressed and
// padButtonsLatched, which the tests look at. Those globals outlive a test, so the fixture polls
// an unplugged pad before and after it.
GamepadState fakePad;

bool readFakePad(GamepadState& state)
{
    if (!fakePad.connected)
        return false;
    state = fakePad;
    return true;
}

class Pad : public ::testing::Test {
protected:
    void SetUp() override
    {
        readGamepad = readFakePad;
        fakePad = GamepadState{};
        poll();
    }
    void TearDown() override
    {
        fakePad = GamepadState{};
        // Has to run before the real reader is put back, as it is the fake one that reports the
        // pad gone.
        poll();
        readGamepad = readGlfwGamepad;
    }
    // One read; returns what it printed.
    static std::string poll()
    {
        CaptureStdout capture;
        pollGamepad();
        return capture.text();
    }
};

TEST(StickDeadZone, CentresSmallDeflectionsAndKeepsTheDirection)
{
    struct Case {
        float x, y, ex, ey;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},     {0.19f, 0.0f, 0.0f, 0.0f},   {0.12f, -0.12f, 0.0f, 0.0f},
        {0.6f, 0.0f, 0.5f, 0.0f},     {0.0f, -1.0f, 0.0f, -1.0f},  {1.0f, 1.0f, 0.70711f, 0.70711f},
        {-0.36f, -0.48f, -0.3f, -0.4f},
    };
    // The cases fit a dead zone of 0.2 with the rest stretched to the full range by length:
    // (-0.36, -0.48) is 0.6 long, (0.6 - 0.2) / 0.8 = 0.5, which gives (-0.3, -0.4).
    for (const Case& c : cases) {
        const Stick s = deadZoned(c.x, c.y);
        EXPECT_NEAR(s.x, c.ex, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(s.y, c.ey, 1e-4f) << c.x << "," << c.y;
    }
    const Stick broken = deadZoned(std::nanf(""), 0.5f);
    EXPECT_EQ(broken.x, 0.0f);
    EXPECT_EQ(broken.y, 0.0f);
}

TEST_F(Pad, AButtonIsAPressOncePerHoldAndComingAndGoingIsOneLineEach)
{
    fakePad.connected = true;
    fakePad.name = "Test Pad";
    EXPECT_EQ(poll(), "gamepad connected: Test Pad\n");
    EXPECT_EQ(poll(), "") << "still there: nothing more";
    EXPECT_FALSE(padButtonsPressed[GLFW_GAMEPAD_BUTTON_A]);

    fakePad.buttons[GLFW_GAMEPAD_BUTTON_A] = true;
    poll();
    EXPECT_TRUE(padButtonsPressed[GLFW_GAMEPAD_BUTTON_A]);
    padButtonsPressed[GLFW_GAMEPAD_BUTTON_A] = false; // consumed by handleInput
    poll();
    poll();
    EXPECT_FALSE(padButtonsPressed[GLFW_GAMEPAD_BUTTON_A]) << "held: no second press";

    fakePad.buttons[GLFW_GAMEPAD_BUTTON_A] = false;
    poll();
    EXPECT_FALSE(padButtonsLatched[GLFW_GAMEPAD_BUTTON_A]);
    fakePad.buttons[GLFW_GAMEPAD_BUTTON_A] = true;
    poll();
    EXPECT_TRUE(padButtonsPressed[GLFW_GAMEPAD_BUTTON_A]) << "pressed again after a release";

    // Button A is still set in the fake; its reader returns false before copying it, so the
    // release has to come from pollGamepad.
    fakePad.connected = false;
    EXPECT_EQ(poll(), "gamepad disconnected\n");
    EXPECT_FALSE(gamepad.buttons[GLFW_GAMEPAD_BUTTON_A]) << "a pad that goes lets its buttons go";
    EXPECT_FALSE(padButtonsLatched[GLFW_GAMEPAD_BUTTON_A]);
}

} // namespace
