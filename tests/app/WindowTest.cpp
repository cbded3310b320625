/*
 * Opens real windows through AppContext and checks the outcome from several sides. Settings text
 * goes through loadSettings, createWindow turns the stored values into a window, and the tests
 * read the result back from GLFW, OpenGL, xwininfo and captured stdout. The settings must be in
 * place before createWindow, which returns 0 on success. Tests that open a window end with
 * stopWindowSystem, and they need an X display.
 */
#include <array>
#include <cstdio>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "TempWorkDir.h"
#include "app/AppContext.h"
#include "platform/GameWindow.h"

namespace {

// Returns the command's standard output, or an empty string when popen fails. The exit status is
// dropped, so a caller judges by the text alone.
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    // fgets stores at most 255 characters per call; a longer line arrives in pieces that the
    // appending joins again.
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    pclose(pipe);
    return output;
}

TEST(Window, SettingsDecideSizeAndTitleOfTheWindow)
{
    AppContext settings;
    {
        TempWorkDir dir;
        // The mixed case, the leading space and the comment line exercise the reader; 0x400 is 4 *
        // 256 = 1024, the width expected below.
        dir.write("assets/settings.ini", "[WINDOW]\n Width = 0x400\n; a comment line\nheight = 300\n"
                                         "title = Some Title\n");
        ASSERT_EQ(settings.loadSettings(), 0);
    }
    ASSERT_EQ(settings.createWindow(), 0) << "no window: run the tests under Xvfb";
    ASSERT_NE(settings.window, nullptr);

    int width = 0;
    int height = 0;
    glfwGetWindowSize(settings.window, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 300);

    // What the X server sees, as a player's window manager would.
    glfwPollEvents();
    // The lookup is by title, so finding the width proves the title arrived too. 2>&1 puts
    // xwininfo's own errors into the failure message.
    const std::string info = run("xwininfo -name 'Some Title' 2>&1");
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;

    // The context is the one the game needs, with its start-of-run state.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 4.3 gives 43 and passes, 4.2 gives 42 and fails.
    EXPECT_GE(major * 10 + minor, 43);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    // OpenGL starts with both of these disabled, so finding them enabled shows that the setup ran.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    float clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 4.0f) << "the first frame clears to white";
    // Outlines are drawn as 5-pixel lines: the context must allow them.
    glLineWidth(5.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    stopWindowSystem();
}

// The tests' X screen is 1280x1024 with no other mode: a window beyond it, full-screen or not,
// takes the default size (X would refuse it, or try to allocate gigabytes for it).
struct ScreenCase {
    const char* file;
    int width, height;             // the settings after the checks
    int windowWidth, windowHeight; // full-screen: the monitor's mode
    const char* output;
};

class WindowScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowScreen, SizeBeyondTheScreenTakesTheDefault)
{
    AppContext settings;
    {
        TempWorkDir dir;
        dir.write("assets/settings.ini", GetParam().file);
        ASSERT_EQ(settings.loadSettings(), 0);
    }
    // Capturing starts after loadSettings, so the expected warnings must come from createWindow.
    testing::internal::CaptureStdout();
    const int status = settings.createWindow();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(output, GetParam().output);
    int width = 0;
    int height = 0;
    glfwGetWindowSize(settings.window, &width, &height);
    EXPECT_EQ(settings.width, GetParam().width);
    EXPECT_EQ(settings.height, GetParam().height);
    EXPECT_EQ(width, GetParam().windowWidth);
    EXPECT_EQ(height, GetParam().windowHeight);
    stopWindowSystem();
}

// The first case replaces only the width, as 1000 fits into 1024 rows. The second fills the screen
// exactly and must pass without a warning. In the third the settings fall to 800x800 while the
// window has the monitor's 1280x1024.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowScreen,
    ::testing::Values(
        ScreenCase{"[window]\nwidth = 20000\nheight = 1000\n", 800, 1000, 800, 1000,
                   "WARNING: settings [window] width = 20000 is out of range, using 800\n"},
        ScreenCase{"[window]\nwidth = 1280\nheight = 1024\n", 1280, 1024, 1280, 1024, ""},
        ScreenCase{"[window]\nfullscreen = yes\nwidth = 32767\nheight = 32767\n", 800, 800, 1280, 1024,
                   "WARNING: settings [window] width = 32767 is out of range, using 800\n"
                   "WARNING: settings [window] height = 32767 is out of range, using 800\n"}));

// The zeros are set directly, without loadSettings. The exact output shows that createWindow does
// not swap them for a default with a warning.
TEST(Window, ZeroSizeIsRefusedWithItsMessage)
{
    AppContext settings;
    settings.width = 0;
    settings.height = 0;
    settings.title = "none";
    testing::internal::CaptureStdout();
    const int status = settings.createWindow();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "ERROR: Failed to create window\n");
}

} // namespace
