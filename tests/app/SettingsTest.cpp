/*
 * Writes small settings texts, loads each through loadSettingsFrom and compares the resulting
 * AppContext fields, the returned status and the printed text with what is expected. Plain tests
 * cover the defaults, a full file, a joined title and a missing file, while tables drive the
 * parsing of whole numbers, booleans, ranges and audio. Three outcomes are kept apart: a value
 * that is used, a value that does not parse and silently gives the default, and a value that
 * parses but is refused with a warning. The expected defaults are written out again in the tables,
 * so a changed default must be changed there too.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "../support/CaptureStdout.h"
#include "LoadedSettings.h"
#include "TempWorkDir.h"
#include "app/AppContext.h"

namespace {

TEST(Settings, EmptyFileGivesEveryDefaultSilently)
{
    const LoadedSettings loaded = loadSettingsFrom("");
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.output, "");
    const AppContext& s = loaded.settings;
    // These defaults return in the tables below: a RangeCase row spells them 800, 800, 60, 1, 60,
    // 0.1, 100, and the warning texts end with the default that was put in.
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 800);
    EXPECT_EQ(s.title, "Kesto");
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.refresh, 60);
    EXPECT_FLOAT_EQ(s.brightness, 1.0f);
    EXPECT_FLOAT_EQ(s.fov, 60.0f);
    EXPECT_FLOAT_EQ(s.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(s.farPlane, 100.0f);
    // The debug flags never come from the file.
    EXPECT_FALSE(s.showFrameTime);
    EXPECT_FALSE(s.wireframe);
    EXPECT_TRUE(s.backfaceCulling);
    EXPECT_TRUE(s.frustumCulling);
}

TEST(Settings, EveryKeyIsReadIntoItsField)
{
    // No value here equals its field's default, so a key that was ignored would show up, and the
    // numbers all differ, so two swapped keys would too.
    const LoadedSettings loaded = loadSettingsFrom("[window]\nwidth=640\nheight=480\ntitle=Snow\nfullscreen=true\nrefresh=75\n"
                                   "brightness=1.5\n[camera]\nfov=45\nnear=0.5\nfar=900\n");
    const AppContext& s = loaded.settings;
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.title, "Snow");
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.refresh, 75);
    EXPECT_FLOAT_EQ(s.brightness, 1.5f);
    EXPECT_FLOAT_EQ(s.fov, 45.0f);
    EXPECT_FLOAT_EQ(s.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(s.farPlane, 900.0f);
}

// One whole settings text and the window width it must give; 800 means the text had no usable
// width.
struct WidthCase {
    const char* file;
    int width;
};

class SettingsWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(SettingsWidth, ParsesAsTheReaderDoes)
{
    EXPECT_EQ(loadSettingsFrom(GetParam().file).settings.width, GetParam().width) << GetParam().file;
}

// In "1024;abc" no blank stands before the semicolon, so it belongs to the value and the number is
// read up to it. A key given twice is joined into "1024" and "640" on two lines, and reading a
// number stops at the line break, hence 1024. The title test below shows the same joining with
// both lines kept.
INSTANTIATE_TEST_SUITE_P(
    Syntax, SettingsWidth,
    ::testing::Values(WidthCase{"[WINDOW]\n Width = 1024\n", 1024},          // case-insensitive, trimmed
                      WidthCase{"[window]\nwidth = 0x400\n", 1024},          // hexadecimal
                      WidthCase{"[window]\nwidth = 02000\n", 1024},          // leading 0: octal
                      WidthCase{"[window]\nwidth = 1024 ; a comment\n", 1024}, // inline comment
                      WidthCase{"[window]\nwidth = 1024;abc\n", 1024},       // not a comment, still 1024
                      WidthCase{"[window]\nwidth : 1024\n", 1024},           // colon separator
                      WidthCase{"[window]\n; width = 5\n# width = 6\n", 800}, // comment lines
                      WidthCase{"[window]\nwidth = wide\n", 800},            // not a number: default
                      WidthCase{"[camera]\nwidth = 1024\n", 800},            // wrong section
                      WidthCase{"[window]\nwidth = 1024\nwidth = 640\n", 1024}, // twice: the first wins
                      WidthCase{"garbage line\n[window]\nwidth = 1024\n", 1024},  // errors skipped
                      WidthCase{"[window\nwidth = 1024\n", 800}));                // broken header: no section // syntax errors ignored

// Holds only the word after "fullscreen = "; the test builds the file around it.
struct BoolCase {
    const char* value;
    bool fullscreen;
};

class SettingsFullscreen : public ::testing::TestWithParam<BoolCase> {};

TEST_P(SettingsFullscreen, AcceptsTheBooleanWords)
{
    const std::string file = std::string("[window]\nfullscreen = ") + GetParam().value + "\n";
    EXPECT_EQ(loadSettingsFrom(file).settings.fullscreen, GetParam().fullscreen) << GetParam().value;
}

// Fullscreen is false by default, so "2" and "maybe" end up false because they are no boolean
// words, while "no" and "OFF" are words for false.
INSTANTIATE_TEST_SUITE_P(Words, SettingsFullscreen,
                         ::testing::Values(BoolCase{"YES", true}, BoolCase{"On", true}, BoolCase{"true", true},
                                           BoolCase{"1", true}, BoolCase{"no", false}, BoolCase{"OFF", false},
                                           BoolCase{"2", false}, BoolCase{"maybe", false}));

// A key that does not parse costs only itself: near falls back to 0.1 while far, in the same
// section, still becomes 1000.
TEST(Settings, RealsFallBackPerKey)
{
    const AppContext s = loadSettingsFrom("[camera]\nnear = abc\nfar = 1e3\n").settings;
    EXPECT_FLOAT_EQ(s.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(s.farPlane, 1000.0f);
}

// Values that parse but make no sense: each takes its default with one line naming it.
struct RangeCase {
    // The text to load, then every checked field as it must be afterwards, including those the
    // text does not mention.
    const char* file;
    int width, height, refresh;
    float brightness, fov, nearPlane, farPlane;
    const char* output;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase; without it a failing case would be shown as raw bytes. Line breaks become blanks to
// keep a case on one line.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    for (const char* p = c.file; *p; ++p)
        *os << (*p == '\n' ? ' ' : *p);
}

class SettingsRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SettingsRange, OutOfRangeTakesTheDefaultWithOneLine)
{
    const RangeCase& c = GetParam();
    const LoadedSettings loaded = loadSettingsFrom(c.file);
    EXPECT_EQ(loaded.status, 0);
    // The whole output is compared, so an extra warning, a missing one or a different order fails;
    // an empty string demands silence.
    EXPECT_EQ(loaded.output, c.output) << c.file;
    const AppContext& s = loaded.settings;
    EXPECT_EQ(s.width, c.width) << c.file;
    EXPECT_EQ(s.height, c.height) << c.file;
    EXPECT_EQ(s.refresh, c.refresh) << c.file;
    EXPECT_FLOAT_EQ(s.brightness, c.brightness) << c.file;
    EXPECT_FLOAT_EQ(s.fov, c.fov) << c.file;
    EXPECT_FLOAT_EQ(s.nearPlane, c.nearPlane) << c.file;
    EXPECT_FLOAT_EQ(s.farPlane, c.farPlane) << c.file;
}

// The arguments must be string literals, since they are joined with the text around them. Two uses
// side by side also join, giving the expected lines in order.
#define W(k, v, u) "WARNING: settings [window] " k " = " v " is out of range, using " u "\n"
#define C(k, v, u) "WARNING: settings [camera] " k " = " v " is out of range, using " u "\n"

// The clipping planes are checked alone first, then as a pair. With near=0 and far=0 each is
// replaced by itself, and 0.1 and 100 then fit together, so no third line appears. With near=10
// and far=1 each passes alone, but near must be less than far, so both go back to their defaults
// under one "near/far" line. Equal planes are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRange,
    ::testing::Values(
        RangeCase{"[window]\nwidth=-5\nheight=0\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  W("width", "-5", "800") W("height", "0", "800")},
        RangeCase{"[window]\nwidth=100000\nheight=4294967297\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  W("width", "100000", "800") W("height", "4294967297", "800")},
        RangeCase{"[window]\nwidth=1\nheight=32767\n", 1, 32767, 60, 1, 60, 0.1f, 100, ""}, // the bounds
        RangeCase{"[window]\nheight=32768\n", 800, 800, 60, 1, 60, 0.1f, 100, W("height", "32768", "800")},
        RangeCase{"[window]\nrefresh=0\nbrightness=-1\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  W("refresh", "0", "60") W("brightness", "-1", "1")},
        RangeCase{"[window]\nbrightness=0\n", 800, 800, 60, 1, 60, 0.1f, 100, W("brightness", "0", "1")},
        RangeCase{"[camera]\nfov=0\nnear=0\nfar=0\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  C("fov", "0", "60") C("near", "0", "0.1") C("far", "0", "100")},
        RangeCase{"[camera]\nfov=180\nnear=10\nfar=1\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  C("fov", "180", "60") C("near/far", "10/1", "0.1/100")},
        RangeCase{"[camera]\nfov=nan\nnear=inf\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  C("fov", "nan", "60") C("near", "inf", "0.1")},
        RangeCase{"[camera]\nfov=-inf\nfar=1e39\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  C("fov", "-inf", "60") C("far", "1e39", "100")}, // 1e39 overflows a float
        RangeCase{"[camera]\nfov=1\n", 800, 800, 60, 1, 60, 0.1f, 100, C("fov", "1", "60")},
        // Whole numbers the integer reader would cut short at the exponent or the point ("1e400"
        // read as 1): read as the reals they are, used when whole and in range.
        RangeCase{"[window]\nwidth=1e400\nheight=1e400\nrefresh=1e400\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  W("width", "1e400", "800") W("height", "1e400", "800") W("refresh", "1e400", "60")},
        RangeCase{"[window]\nwidth=1.5\nheight=-1e3\n", 800, 800, 60, 1, 60, 0.1f, 100,
                  W("width", "1.5", "800") W("height", "-1e3", "800")},
        RangeCase{"[window]\nwidth=1e3\nheight=6.4e2\nrefresh=0x3C\n", 1000, 640, 60, 1, 60, 0.1f, 100, ""},
        RangeCase{"[camera]\nfov=178.9\nnear=150\n", 800, 800, 60, 1, 178.9f, 0.1f, 100,
                  C("near/far", "150/100", "0.1/100")}, // a near plane beyond the default far one
        RangeCase{"[camera]\nnear=5\nfar=5\n", 800, 800, 60, 1, 60, 0.1f, 100, C("near/far", "5/5", "0.1/100")},
        RangeCase{"[camera]\nnear=0.001\nfar=1e6\nfov=1.5\n[window]\nbrightness=3\nrefresh=1\n", 800, 800, 1, 3,
                  1.5f, 0.001f, 1e6f, ""}));

#undef W
#undef C

TEST(Settings, TitleGivenTwiceOrContinuedKeepsBothLines)
{
    // A repeated key and an indented continuation line give the same result: the pieces joined by
    // a line break.
    EXPECT_EQ(loadSettingsFrom("[window]\ntitle = One\ntitle = Two\n").settings.title, "One\nTwo");
    EXPECT_EQ(loadSettingsFrom("[window]\ntitle = One\n  Two\n").settings.title, "One\nTwo");
    EXPECT_EQ(loadSettingsFrom("[window]\ntitle = Some Title\n").settings.title, "Some Title");
}

struct AudioCase {
    const char* file;
    float volume;
    bool mute;
    const char* output; // what loading says
};

class SettingsAudio : public ::testing::TestWithParam<AudioCase> {};

TEST_P(SettingsAudio, VolumeOutOfRangeTakesTheDefaultWithOneLine)
{
    const LoadedSettings loaded = loadSettingsFrom(GetParam().file);
    EXPECT_FLOAT_EQ(loaded.settings.volume, GetParam().volume) << GetParam().file;
    EXPECT_EQ(loaded.settings.mute, GetParam().mute) << GetParam().file;
    EXPECT_EQ(loaded.output, GetParam().output) << GetParam().file;
}

// Both ends of the volume range, 0 and 1, are accepted, unlike brightness, where 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsAudio,
    ::testing::Values(
        AudioCase{"", 0.8f, false, ""},
        AudioCase{"[audio]\nvolume = 0.25\nmute = yes\n", 0.25f, true, ""},
        AudioCase{"[audio]\nvolume = 0\n", 0.0f, false, ""},
        AudioCase{"[audio]\nvolume = 1\n", 1.0f, false, ""},
        AudioCase{"[audio]\nvolume = 1.5\n", 0.8f, false,
                  "WARNING: settings [audio] volume = 1.5 is out of range, using 0.8\n"},
        AudioCase{"[audio]\nvolume = -0.1\n", 0.8f, false,
                  "WARNING: settings [audio] volume = -0.1 is out of range, using 0.8\n"},
        AudioCase{"[audio]\nvolume = nan\n", 0.8f, false,
                  "WARNING: settings [audio] volume = nan is out of range, using 0.8\n"},
        AudioCase{"[audio]\nvolume = loud\n", 0.8f, false, ""}, // does not parse: the default, silently
        AudioCase{"[audio]\nmute = 2\n", 0.8f, false, ""}, // not a boolean word: the default, silently
        AudioCase{"[audio]\nmute = off\n", 0.8f, false, ""}));

TEST(Settings, MissingFileWarnsFailsAndWritesNothing)
{
    TempWorkDir dir;
    AppContext settings;
    // Must exist before the load, so that the lines printed by it are caught.
    CaptureStdout capture;
    const int status = settings.loadSettings();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(capture.text(), "WARNING: assets/settings.ini not found! Using defaults instead.\n"
                              "ERROR: Failed to load 'settings.ini'\n");
    // After a failed load the fields do not hold the 800 and "Kesto" that an empty file gives, so
    // the status has to be checked before they are used.
    EXPECT_EQ(settings.width, 0);
    EXPECT_EQ(settings.title, "");
}

} // namespace
