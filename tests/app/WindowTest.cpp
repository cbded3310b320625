#include <array>
#include <cstdio>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "TempWorkDir.h"
#include "app/AppContext.h"

namespace {

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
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
    const std::string info = run("xwininfo -name 'Some Title' 2>&1");
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;

    // The context is the one the game needs, with its start-of-run state.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_GE(major * 10 + minor, 43);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    float clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 4.0f) << "the first frame clears to white";
    // Outlines are drawn as 5-pixel lines: the context must allow them.
    glLineWidth(5.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glfwDestroyWindow(settings.window);
    glfwTerminate();
}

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
