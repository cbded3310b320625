#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <INIReader.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/CaptureStdout.h"
#include "TempWorkDir.h"
#include "app/AppContext.h"
#include "files/SettingsFile.h"
#include "files/SettingsLines.h"

namespace {

// What libinih, the game's settings reader, makes of the writer's work: the key has the new value
// and nothing but it, and every other value it read before it still reads.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void expectTheReaderAgrees(const std::string& before, const std::string& after, const std::string& section,
                           const std::string& key, const std::string& value, const char* what, bool added = true)
{
    const INIReader old(before.data(), before.size());
    const INIReader now(after.data(), after.size());
    if (added || old.HasValue(section, key))
        EXPECT_EQ(now.Get(section, key, "<none>"), value) << what << "\n" << after;
    else
        EXPECT_FALSE(now.HasValue(section, key)) << what << "\n" << after;
    for (const SettingsLine& line : readSettingsLines(before)) {
        if (line.kind != SettingsLine::Kind::Pair || (lowered(line.section) == section && lowered(line.name) == key))
            continue;
        EXPECT_EQ(now.Get(line.section, line.name, "<none>"), old.Get(line.section, line.name, "<none>"))
            << what << ": [" << line.section << "] " << line.name << " changed\n" << after;
    }
}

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
        // The reader joins a key given twice (or its section given twice) into one value: the
        // first line takes the new value, the others go.
        {"a colon separates too; a key given twice keeps one line", "[audio]\nvolume: 1\nvolume = 0.2\n", "audio",
         "volume", "0.3", true, "[audio]\nvolume: 0.3\n"},
        {"a section given twice", "[audio]\nvolume = 1\n[game]\nghost = true\n[AUDIO]\nmute = false\nvolume = 0.2\n",
         "audio", "volume", "0.3", true, "[audio]\nvolume = 0.3\n[game]\nghost = true\n[AUDIO]\nmute = false\n"},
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
        // Added after "[window]", the key would make the indented header its value's next line.
        {"a missing key takes no indented line after it into its value", "[window]\n [game]\nghost = true\n",
         "window", "title", "Kesto", true, "[window]\n [game]\nghost = true\n\n[window]\ntitle = Kesto\n"},
        {"an indented key right below its section is a key", "[audio]\n  volume = 0.5\nmute = false\n", "audio",
         "volume", "0.9", true, "[audio]\n  volume = 0.9\nmute = false\n"},
        {"the lines continuing a changed value go with the old value", "[window]\ntitle = One\n\tTwo\n; c\n  Three\n",
         "window", "title", "Kesto", true, "[window]\ntitle = Kesto\n; c\n"},
        {"a byte-order mark before the first section", "\xEF\xBB\xBF[audio]\nvolume = 0.8\n", "audio", "volume",
         "0.6", true, "\xEF\xBB\xBF[audio]\nvolume = 0.6\n"},
        {"a byte-order mark before a first key", "\xEF\xBB\xBFvolume = 1\n[audio]\n", "", "volume", "0.2", true,
         "\xEF\xBB\xBFvolume = 0.2\n[audio]\n"},
        {"a section's name is what its brackets hold, blanks and all", "[ audio ]\nvolume = 1\n", "audio", "volume",
         "0.5", true, "[ audio ]\nvolume = 1\n\n[audio]\nvolume = 0.5\n"},
        {"a header with a comment inside its brackets opens no section", "[audio]\n[game ;x]\nvolume = 1\n", "audio",
         "volume", "0.5", true, "[audio]\n[game ;x]\nvolume = 0.5\n"},
        {"a comment before the separator makes no pair", "[audio]\nvolume ;x = 1\n", "audio", "volume", "0.5", true,
         "[audio]\nvolume ;x = 1\nvolume = 0.5\n"},
        {"a comment right after the separator: an empty value", "[audio]\nvolume = ;x\n", "audio", "volume", "0.5",
         true, "[audio]\nvolume = 0.5 ;x\n"},
        {"a line the reader does not understand stays", "[audio]\nthis is not a pair\nvolume = 1\n", "audio",
         "volume", "0.9", true, "[audio]\nthis is not a pair\nvolume = 0.9\n"},
        {"Windows line ends stay", "[audio]\r\nvolume = 1\r\n", "audio", "volume", "0.1", true,
         "[audio]\r\nvolume = 0.1\r\n"},
        {"and the lines added get them", "[audio]\r\nmute = false\r\n", "audio", "volume", "0.1", true,
         "[audio]\r\nmute = false\r\nvolume = 0.1\r\n"},
    };
    for (const EditCase& c : cases) {
        const std::string edited = withSetting(c.text, c.section, c.key, c.value, c.addMissing);
        EXPECT_EQ(edited, c.expected) << c.what;
        expectTheReaderAgrees(c.text, edited, c.section, c.key, c.value, c.what, c.addMissing);
    }
}

// Lines longer than the reader's buffer are read in pieces, each a line of its own: the writer
// sees the same pieces, and a changed one does not join the piece after it.
TEST(SettingsFile, LongLinesAreReadInPiecesAsTheReaderReadsThem)
{
    const std::string longComment = "; " + std::string(300, 'x');
    const std::string cutPair = std::string(kSettingsLineBuffer - 1, ' ') + "volume = 0.3"; // a pair after the cut
    const std::string cases[] = {
        "[audio]\n" + longComment + "\nvolume = 1\n",
        "[audio]\nvolume = 1" + std::string(250, ' ') + "; and a long comment\n",
        "[audio]\n" + cutPair + "\n",
        "[audio]\nmute = false\n" + cutPair + "\n",
        "[audio]\n" + std::string(kSettingsLineBuffer - 2, '#') + "\nvolume = 1",
        "[window]\ntitle = " + std::string(190, 't') + "volume = 1\n[audio]\n",
    };
    for (const std::string& text : cases) {
        for (const char* value : {"0.25", "0.123456789"})
            expectTheReaderAgrees(text, withSetting(text, "audio", "volume", value), "audio", "volume", value,
                                  text.c_str());
    }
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

// What a player, an editor or a download may leave at the settings file's place that is not a
// plain file to read: refused at start with one line and the shipped settings played (never a wait
// on a FIFO), refused at the next write with one line, and left as it was.
TEST_F(PlayerSettings, ThatAreNoFileToReadAreRefusedAndLeftAlone)
{
    const std::filesystem::path user = dir.path / "config/kesto/settings.ini";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said; // a piece of the start's one line
    };
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(user.string().c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [&] { std::filesystem::create_directory(user); }, "not a regular file"},
        {"a device", [&] { std::filesystem::create_symlink("/dev/zero", user); }, "not a regular file"},
        {"a loop of links", [&] { std::filesystem::create_symlink(user, user); }, "Too many levels of symbolic links"},
        // Unreadable to the player (root reads every file: there, a file is readable).
        {"unreadable", [&] {
             dir.write("config/kesto/settings.ini", "[audio]\nvolume = 0.1\n");
             std::filesystem::permissions(user, std::filesystem::perms::none);
         }, root ? nullptr : "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(user.parent_path());
        c.make();
        if (!c.said)
            continue;
        AppContext settings;
        CaptureStdout capture;
        ASSERT_EQ(settings.loadSettings(), 0);
        EXPECT_FLOAT_EQ(settings.volume, 0.8f) << "the shipped settings";
        const std::string said = capture.text();
        EXPECT_EQ(said.rfind("WARNING: " + user.string() + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("; playing on the default settings\n"), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

        const auto before = std::filesystem::symlink_status(user).type();
        CaptureStdout write;
        EXPECT_FALSE(keepSettings({{"audio", "volume", "0.6"}}));
        EXPECT_EQ(std::filesystem::symlink_status(user).type(), before) << "left as it was";
        EXPECT_FALSE(std::filesystem::exists(user.string() + ".lock"));
    }
}

// A settings file that is a link is written through it: the file it names is replaced in its own
// folder and the link stays. The file's permissions stay what the player made them (read-only:
// see below).
TEST_F(PlayerSettings, AreWrittenThroughALinkAndKeepTheirPermissions)
{
    dir.write("dotfiles/kesto.ini", "[audio]\nvolume = 0.3\n");
    std::filesystem::create_directories(dir.path / "config/kesto");
    const std::filesystem::path user = dir.path / "config/kesto/settings.ini";
    std::filesystem::create_symlink("../../dotfiles/kesto.ini", user);
    const std::filesystem::path target = dir.path / "dotfiles/kesto.ini";
    for (const auto mode : {std::filesystem::perms(0600), std::filesystem::perms(0640)}) {
        std::filesystem::permissions(target, mode);
        ASSERT_TRUE(keepSettings({{"audio", "volume", "0.6"}}));
        EXPECT_TRUE(std::filesystem::is_symlink(user));
        EXPECT_EQ(std::filesystem::status(target).permissions(), mode);
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".lock"));
    }
    std::ifstream in(target);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[audio]\nvolume = 0.6\n");
}

// A file the player made read-only (itself or the file its link names) is never replaced, though
// its folder would allow it (and root could write it): one line says the change is not saved, the
// file keeps its text and mode, and the next start reads what it held.
TEST_F(PlayerSettings, ThatThePlayerMadeReadOnlyAreLeftAsTheyWere)
{
    const std::filesystem::path target = dir.path / "dotfiles/kesto.ini";
    for (const bool throughALink : {false, true}) {
        SCOPED_TRACE(throughALink ? "through a link" : "the file itself");
        // A config folder for each: a refusal said once already is not said again for that file.
        const std::filesystem::path config = dir.path / (throughALink ? "linked" : "config");
        setenv("XDG_CONFIG_HOME", config.string().c_str(), 1);
        const std::filesystem::path user = config / "kesto/settings.ini";
        const std::filesystem::path file = throughALink ? target : user;
        dir.write(std::filesystem::relative(file, dir.path).string(), "[audio]\nvolume = 0.3\n");
        std::filesystem::create_directories(user.parent_path());
        if (throughALink)
            std::filesystem::create_symlink("../../dotfiles/kesto.ini", user);
        std::filesystem::permissions(file, std::filesystem::perms(0444));

        CaptureStdout capture;
        EXPECT_FALSE(keepSettings({{"audio", "volume", "0.6"}}));
        EXPECT_FALSE(keepSettings({{"audio", "volume", "0.7"}}));
        const std::string said = capture.text();
        EXPECT_NE(said.find("Settings not saved (" + user.string() + " is read-only)"), std::string::npos) << said;
        EXPECT_NE(said.find("the change holds for this session"), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0444));
        EXPECT_EQ(std::filesystem::is_symlink(user), throughALink);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".lock"));

        AppContext next;
        CaptureStdout quiet;
        ASSERT_EQ(next.loadSettings(), 0);
        EXPECT_FLOAT_EQ(next.volume, 0.3f);
    }
}

} // namespace
