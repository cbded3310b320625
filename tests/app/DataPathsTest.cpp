#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/CaptureStdout.h"
#include "../support/ScopedEnv.h"
#include "TempWorkDir.h"
#include "app/AppContext.h"
#include "files/MipLevelFiles.h"
#include "files/UserFolders.h"
#include "files/VettedModels.h"
#include "platform/Platform.h"
#include "render/DataPaths.h"

namespace {

// A working directory and, inside it, an install prefix "prefix/" with its data folder.
class DataFolders : public ::testing::Test {
protected:
    DataFolders()
    {
        dir.write("prefix/share/games/kesto/settings.ini", "[window]\nwidth=700\n");
        dir.write("prefix/games/kesto", "");
        executable = (dir.path / "prefix/games/kesto").string();
        installedFolder = (dir.path / "prefix/share/games/kesto").string() + "/";
    }
    ~DataFolders() override { dataPaths = DataPaths(); }

    TempWorkDir dir;
    std::string executable;
    std::string installedFolder;
    ScopedEnv config{"XDG_CONFIG_HOME", (dir.path / "config").string()};
};

TEST_F(DataFolders, WorkingDirectoryAssetsComeFirstAndNamesStayAsWritten)
{
    dir.write("assets/settings.ini", "");
    const DataPaths paths = DataPaths::locate(executable);
    EXPECT_FALSE(paths.installed());
    for (const char* name : {"assets/models/hase.dae", "./assets/fonts/arial.ttf", "tests/fixtures/a.dae"})
        EXPECT_EQ(paths.resolve(name), name);
}

TEST_F(DataFolders, WithoutAssetsHereTheFolderBesideTheProgramServes)
{
    const DataPaths paths = DataPaths::locate(executable);
    EXPECT_TRUE(paths.installed());
    EXPECT_EQ(paths.folder(), installedFolder);
    EXPECT_EQ(paths.resolve("assets/models/hase.dae"), installedFolder + "models/hase.dae");
    EXPECT_EQ(paths.resolve("./assets/fonts/arial.ttf"), installedFolder + "fonts/arial.ttf");
    // Only data names move; anything else is a path of its own.
    for (const char* other : {"tests/fixtures/a.dae", "assetsx/a", "/tmp/assets/a", "run.kesto", "assets"})
        EXPECT_EQ(paths.resolve(other), other);
}

TEST_F(DataFolders, WithNeitherTheWorkingFolderNameStaysForTheMessages)
{
    EXPECT_FALSE(DataPaths::locate((dir.path / "elsewhere/bin/kesto").string()).installed());
    EXPECT_FALSE(DataPaths::locate("").installed());
    EXPECT_EQ(DataPaths::locate("").resolve("assets/settings.ini"), "assets/settings.ini");
}

TEST_F(DataFolders, TheRunningProgramIsFound)
{
    const std::string self = runningExecutable();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    EXPECT_NE(self.find("app_tests"), std::string::npos) << self;
}

TEST_F(DataFolders, InstalledSettingsAreReadAndNamedWhenMissing)
{
    dataPaths = DataPaths::locate(executable);
    EXPECT_EQ(settingsPath(), installedFolder + "settings.ini");
    AppContext settings;
    ASSERT_EQ(settings.loadSettings(), 0);
    EXPECT_EQ(settings.width, 700);

    std::filesystem::remove(installedFolder + "settings.ini");
    CaptureStdout capture;
    EXPECT_EQ(AppContext().loadSettings(), 1);
    EXPECT_EQ(capture.text(), "WARNING: " + installedFolder + "settings.ini not found! Using defaults instead.\n"
                              "ERROR: Failed to load 'settings.ini'\n");
}

TEST_F(DataFolders, ThePlayersOwnSettingsWinWhenTheyExist)
{
    dir.write("assets/settings.ini", "[window]\nwidth=1024\n");
    dataPaths = DataPaths::locate(executable);
    EXPECT_EQ(settingsPath(), "assets/settings.ini");

    dir.write("config/kesto/settings.ini", "[window]\nwidth=640\n");
    EXPECT_EQ(settingsPath(), (dir.path / "config/kesto/settings.ini").string());
    AppContext settings;
    ASSERT_EQ(settings.loadSettings(), 0);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 800); // keys it lacks take their defaults, not the data folder's
}

TEST(UserFolders, FollowTheXdgConventions)
{
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv data("XDG_DATA_HOME", "");
        EXPECT_EQ(xdgConfigHome(), "/home/player/.config");
        EXPECT_EQ(xdgDataHome(), "/home/player/.local/share");
        EXPECT_EQ(userSettingsPath(), "/home/player/.config/kesto/settings.ini");
        ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
        EXPECT_EQ(xdgCacheHome(), "/home/player/.cache");
    }
    {
        // A relative value is ignored, as the conventions say.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(xdgConfigHome(), "/home/player/.config");
        EXPECT_EQ(xdgDataHome(), "/srv/data");
        ScopedEnv cache("XDG_CACHE_HOME", "/srv/cache");
        EXPECT_EQ(xdgCacheHome(), "/srv/cache");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv noHome("HOME", std::nullopt);
        EXPECT_EQ(userSettingsPath(), "");
    }
}

std::string key(char digit)
{
    return std::string(64, digit);
}

// The model files vetted by earlier starts: kept in the cache folder, merged, bounded, and
// a damaged file costs nothing but a new vetting.
TEST(VettedModels, KeptInTheCacheFolderMergedAndBounded)
{
    TempWorkDir dir;
    ScopedEnv cache("XDG_CACHE_HOME", (dir.path / "cache").string());
    EXPECT_TRUE(readVettedModels().empty()) << "no folder yet";

    keepVettedModels({key('a'), key('b')});
    EXPECT_EQ(readVettedModels(), (std::vector<std::string>{key('a'), key('b')}));
    // Another start adds what it vetted; what is kept already is not repeated.
    keepVettedModels({key('b'), key('c')});
    EXPECT_EQ(readVettedModels(), (std::vector<std::string>{key('a'), key('b'), key('c')}));

    // Lines that are no key (damage, a cut write) are left out, the rest still counts.
    dir.write("cache/kesto/vetted-models", key('a') + "\nnot a key\n" + key('b').substr(0, 30) + "\n" +
                                               key('c') + "\n" + std::string(64, 'G') + "\n");
    EXPECT_EQ(readVettedModels(), (std::vector<std::string>{key('a'), key('c')}));

    // Only the newest are kept.
    std::vector<std::string> many;
    for (std::size_t i = 0; i < kVettedModelsKept + 10; ++i) {
        char hex[65];
        std::snprintf(hex, sizeof hex, "%064zx", i);
        many.push_back(hex);
    }
    keepVettedModels(many);
    const std::vector<std::string> kept = readVettedModels();
    ASSERT_EQ(kept.size(), kVettedModelsKept);
    EXPECT_EQ(kept.back(), many.back());
    EXPECT_EQ(kept.front(), many[many.size() - kVettedModelsKept]);
}

TEST(VettedModels, WithoutACacheFolderNothingIsKeptAndNothingFails)
{
    TempWorkDir dir;
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv noHome("HOME", std::nullopt);
    keepVettedModels({key('a')});
    EXPECT_TRUE(readVettedModels().empty());

    // A file where the folder should be: the write fails quietly.
    ScopedEnv blocked("XDG_CACHE_HOME", (dir.path / "blocked").string());
    dir.write("blocked", "a file");
    keepVettedModels({key('a')});
    EXPECT_TRUE(readVettedModels().empty());
}

// The textures' mipmap levels kept by earlier starts: a file a key in the cache folder, bounded;
// a name that is not a key is never a path, and without a usable folder nothing fails.
TEST(MipLevelFiles, KeptAFileAKeyBoundedAndOnlyUnderTheirOwnNames)
{
    TempWorkDir dir;
    ScopedEnv cache("XDG_CACHE_HOME", (dir.path / "cache").string());
    const MipLevelStore store = mipLevelFiles();
    std::string bytes;
    EXPECT_FALSE(store.load(key('a'), bytes)) << "no folder yet";

    const std::string levels("levels\0with a zero", 19);
    store.save(key('a'), levels);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "cache/kesto/mip-levels" / key('a')));
    ASSERT_TRUE(store.load(key('a'), bytes));
    EXPECT_EQ(bytes, levels);
    store.save(key('a'), "newer");
    ASSERT_TRUE(store.load(key('a'), bytes));
    EXPECT_EQ(bytes, "newer");

    for (const std::string& name : {std::string("../../escaped"), std::string(), key('a').substr(1), key('A'),
                                    "/tmp/" + key('b').substr(5)}) {
        SCOPED_TRACE(name);
        store.save(name, "no");
        EXPECT_FALSE(store.load(name, bytes));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path / "escaped"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "cache/kesto/mip-levels"),
                            std::filesystem::directory_iterator{}),
              1);

    // Only the newest are kept.
    std::vector<std::string> many;
    for (std::size_t i = 0; i < kMipLevelFilesKept + 5; ++i) {
        char hex[65];
        std::snprintf(hex, sizeof hex, "%064zx", i);
        many.push_back(hex);
        store.save(hex, hex);
    }
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "cache/kesto/mip-levels"))
        kept += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(kept, kMipLevelFilesKept);
    EXPECT_TRUE(store.load(many.back(), bytes));
    EXPECT_FALSE(store.load(many.front(), bytes));

    // A cache "folder" that is a file: nothing is kept, nothing fails.
    dir.write("file", "x");
    ScopedEnv broken("XDG_CACHE_HOME", (dir.path / "file").string());
    store.save(key('c'), "levels");
    EXPECT_FALSE(store.load(key('c'), bytes));
}

} // namespace
