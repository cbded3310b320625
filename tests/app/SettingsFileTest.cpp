#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../support/CaptureStdout.h"
#include "TempWorkDir.h"
#include "app/AppContext.h"
#include "files/SettingsFile.h"

namespace {

struct EditCase {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* value;
    bool addMissing;
    const char* expected;
};

// Everything but the value of the key's lines stays byte for byte.
TEST(SettingsFile, ChangesOnlyTheValueOfTheKeyInItsSection)
{
    const EditCase cases[] = {
        {"the value, comments and other lines kept", "; mine\n[audio]\n# loud\nvolume = 0.8\nmute = false\n", "audio",
         "volume", "0.6", true, "; mine\n[audio]\n# loud\nvolume = 0.6\nmute = false\n"},
        {"names in any case, an inline comment kept", "[Audio]\n  \nVOLUME=1 ; max\n", "audio", "volume", "0.5", true,
         "[Audio]\n  \nVOLUME=0.5 ; max\n"},
        {"a colon separates too, and every line of a key given twice", "[audio]\nvolume: 1\nvolume = 0.2\n", "audio",
         "volume", "0.3", true, "[audio]\nvolume: 0.3\nvolume = 0.3\n"},
        {"the same key in another section untouched", "[camera]\nvolume = 9\n[audio]\nvolume = 1\n", "audio", "volume",
         "0", true, "[camera]\nvolume = 9\n[audio]\nvolume = 0\n"},
        {"a missing key goes after the section's last line", "[audio]\nmute = false\n\n[game]\nghost = true\n",
         "audio", "volume", "0.7", true, "[audio]\nmute = false\nvolume = 0.7\n\n[game]\nghost = true\n"},
        {"a missing section goes at the end", "[window]\nwidth = 800", "keys", "jump", "J", true,
         "[window]\nwidth = 800\n\n[keys]\njump = J\n"},
        {"a last line without an end of line keeps lacking one", "[keys]\njump = SPACE", "keys", "jump", "J", true,
         "[keys]\njump = J"},
        {"an empty file gets the section", "", "game", "level", "lake", true, "[game]\nlevel = lake\n"},
        {"a missing key stays missing when asked", "[keys]\n; jump = SPACE\n", "keys", "jump", "SPACE", false,
         "[keys]\n; jump = SPACE\n"},
        {"an indented line continues a value and is no key", "[audio]\nmute = false\n  volume = 1\n", "audio",
         "volume", "0.4", true, "[audio]\nmute = false\n  volume = 1\nvolume = 0.4\n"},
        {"a line the reader does not understand stays", "[audio]\nthis is not a pair\nvolume = 1\n", "audio",
         "volume", "0.9", true, "[audio]\nthis is not a pair\nvolume = 0.9\n"},
        {"Windows line ends stay", "[audio]\r\nvolume = 1\r\n", "audio", "volume", "0.1", true,
         "[audio]\r\nvolume = 0.1\r\n"},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(withSetting(c.text, c.section, c.key, c.value, c.addMissing), c.expected) << c.what;
}

class PlayerSettings : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved = old ? old : "";
        setenv("XDG_CONFIG_HOME", (dir.path / "config").string().c_str(), 1);
        dir.write("assets/settings.ini", "; shipped\n[audio]\nvolume = 0.8\n");
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved.c_str(), 1); }

    std::string userFile() const
    {
        std::ifstream in(dir.path / "config/kesto/settings.ini");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempWorkDir dir;
    std::string saved;
};

// The player's file is made from the shipped one, keeps what the player wrote, and is what the
// next start reads; no lock file is left behind.
TEST_F(PlayerSettings, AreMadeFromTheShippedFileAndReadAtTheNextStart)
{
    ASSERT_TRUE(keepSettings({{"audio", "volume", "0.6"}}));
    EXPECT_EQ(userFile(), "; shipped\n[audio]\nvolume = 0.6\n");

    dir.write("config/kesto/settings.ini", "[audio]\n; my own comment\nvolume = 0.6\nmy odd line\n");
    ASSERT_TRUE(keepSettings({{"audio", "volume", "0.4"}, {"keys", "jump", "J"}}));
    EXPECT_EQ(userFile(), "[audio]\n; my own comment\nvolume = 0.4\nmy odd line\n\n[keys]\njump = J\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "config/kesto/settings.ini.lock"));

    AppContext next;
    CaptureStdout quiet;
    ASSERT_EQ(next.loadSettings(), 0);
    EXPECT_FLOAT_EQ(next.volume, 0.4f);
    EXPECT_EQ(next.keys.keys[static_cast<std::size_t>(Action::Jump)], 'J');
}

// A folder that cannot be made says so once a session and keeps nothing.
TEST_F(PlayerSettings, ThatCannotBeWrittenSaySoOnce)
{
    dir.write("config/kesto", "a file where the folder should be");
    CaptureStdout capture;
    EXPECT_FALSE(keepSettings({{"audio", "volume", "0.6"}}));
    EXPECT_FALSE(keepSettings({{"audio", "volume", "0.5"}}));
    const std::string said = capture.text();
    EXPECT_NE(said.find("Settings not saved"), std::string::npos) << said;
    EXPECT_NE(said.find("the change holds for this session"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

} // namespace
