// The crash check before a model's first import: one background child for a list of files,
// the per-file child for everything else, and what happens when a child dies on a file.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "render/ImportCheck.h"
#include "render/Sha256.h"

// Failures name the verdict rather than its bytes.
void PrintTo(ImportVerdict verdict, std::ostream* out)
{
    *out << (verdict == ImportVerdict::Survives ? "survives" : refusalText(verdict));
}

// gcc says so with a macro of its own; clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KESTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KESTO_ADDRESS_SANITIZER
#define KESTO_ADDRESS_SANITIZER 0
#endif

namespace {

std::string checkLog; // where the stand-in import writes "<pid> <file name>" lines

void spinFor(double cpuSeconds)
{
    const std::clock_t start = std::clock();
    while (static_cast<double>(std::clock() - start) < cpuSeconds * CLOCKS_PER_SEC) {
    }
}

// Keeps allocating, as the importer does on an index list it never gets past.
[[noreturn]] void allocateForever()
{
    static std::vector<char*> kept;
    for (;;)
        kept.push_back(new char[std::size_t{64} << 20]);
}

// Stands in for Assimp inside the checking children: notes who checked what, and by the start
// of the file's name behaves like the importer on a bad file: "crash" dies, "slow" never
// returns, "large" allocates without end; "busy" takes 0.8 s of processor time and returns.
void recordingImport(const std::string& path, unsigned)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string line = std::to_string(getpid()) + " " + name + "\n";
    const int fd = open(checkLog.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        (void)!write(fd, line.data(), line.size());
        close(fd);
    }
    if (name.rfind("crash", 0) == 0)
        raise(SIGKILL);
    if (name.rfind("slow", 0) == 0)
        spinFor(1e9);
    if (name.rfind("large", 0) == 0)
        allocateForever();
    if (name.rfind("busy", 0) == 0)
        spinFor(0.8);
}

class ImportCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kesto-importcheck-XXXXXX";
        folder = mkdtemp(pattern);
        checkLog = (folder / "checks.log").string();
        previousImport = checkedImport;
        checkedImport = recordingImport;
    }

    void TearDown() override
    {
        checkedImport = previousImport;
        importLimits = ImportLimits{};
        std::filesystem::remove_all(folder);
    }

    std::string file(const std::string& name)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path) << "<COLLADA/>\n";
        return path;
    }

    // File name -> the pids of the children that checked it.
    std::map<std::string, std::vector<long>> checks() const
    {
        std::map<std::string, std::vector<long>> seen;
        std::ifstream in(checkLog);
        long pid = 0;
        std::string name;
        while (in >> pid >> name)
            seen[name].push_back(pid);
        return seen;
    }

    std::filesystem::path folder;
    void (*previousImport)(const std::string&, unsigned) = nullptr;
};

TEST_F(ImportCheckTest, ListedFilesAreCheckedOnceInOneChild)
{
    const std::vector<std::string> files{file("a.dae"), file("b.dae"), file("c.dae")};
    vetInBackground(files, 0);

    // Asked out of order: the last one waits for the child to get through the others.
    EXPECT_TRUE(importerSurvives(files[2], 0));
    EXPECT_TRUE(importerSurvives(files[0], 0));
    EXPECT_TRUE(importerSurvives(files[1], 0));
    EXPECT_TRUE(importerSurvives(files[1], 0));

    const auto seen = checks();
    ASSERT_EQ(seen.size(), 3u);
    std::set<long> children;
    for (const auto& [name, pids] : seen) {
        EXPECT_EQ(pids.size(), 1u) << name << " was checked more than once";
        children.insert(pids.front());
    }
    EXPECT_EQ(children.size(), 1u) << "the listed files should share one child";
}

TEST_F(ImportCheckTest, FileTheChildDiesOnIsRefusedAndTheRestAreCheckedOneByOne)
{
    const std::vector<std::string> files{file("a.dae"), file("crash.dae"), file("c.dae"), file("d.dae")};
    vetInBackground(files, 0);

    EXPECT_TRUE(importerSurvives(files[3], 0));
    EXPECT_TRUE(importerSurvives(files[0], 0));
    EXPECT_FALSE(importerSurvives(files[1], 0));
    EXPECT_TRUE(importerSurvives(files[2], 0));

    const auto seen = checks();
    ASSERT_EQ(seen.count("a.dae"), 1u);
    ASSERT_EQ(seen.count("crash.dae"), 1u);
    EXPECT_EQ(seen.at("crash.dae").size(), 1u) << "a refused file is not tried again";
    EXPECT_EQ(seen.at("a.dae").front(), seen.at("crash.dae").front());
    // The files after the crash were never reached by the background child.
    ASSERT_EQ(seen.count("c.dae"), 1u);
    ASSERT_EQ(seen.count("d.dae"), 1u);
    EXPECT_NE(seen.at("c.dae").front(), seen.at("a.dae").front());
    EXPECT_NE(seen.at("d.dae").front(), seen.at("c.dae").front());
}

TEST_F(ImportCheckTest, UnlistedAndMissingFilesAndALaterBatch)
{
    const std::string listed = file("listed.dae");
    const std::string other = file("other.dae");
    vetInBackground({listed, (folder / "missing.dae").string()}, 0);

    EXPECT_TRUE(importerSurvives(other, 0));
    EXPECT_TRUE(importerSurvives((folder / "missing.dae").string(), 0)) << "the importer refuses it itself";
    EXPECT_TRUE(importerSurvives(listed, 0));

    // Once the first batch is done a new one can start; files with a verdict are left out.
    const std::string crash = file("crash-late.dae");
    vetInBackground({listed, crash}, 0);
    EXPECT_FALSE(importerSurvives(crash, 0));

    const auto seen = checks();
    EXPECT_EQ(seen.count("missing.dae"), 0u);
    ASSERT_EQ(seen.count("listed.dae"), 1u);
    EXPECT_EQ(seen.at("listed.dae").size(), 1u);
    ASSERT_EQ(seen.count("crash-late.dae"), 1u);
    EXPECT_EQ(seen.at("crash-late.dae").size(), 1u);
}

TEST_F(ImportCheckTest, ChildrenPastTheirLimitsAreStoppedAndSayWhy)
{
    importLimits.cpuSeconds = 1;
    importLimits.memoryBytes = std::size_t{256} << 20;
    // Each listed file gets a budget of its own: together the busy ones take longer than one.
    const std::vector<std::string> files{file("busy1.dae"), file("busy2.dae"), file("busy3.dae"),
                                         file("slow.dae"), file("large.dae"), file("d.dae")};
    vetInBackground(files, 0);
#if KESTO_ADDRESS_SANITIZER
    // The sanitizer's allocator ends the child itself when it finds no memory.
    const ImportVerdict outOfMemory = ImportVerdict::Crashes;
#else
    const ImportVerdict outOfMemory = ImportVerdict::TooLarge;
#endif
    const std::vector<std::pair<std::string, ImportVerdict>> expected{
        {files[0], ImportVerdict::Survives}, {files[1], ImportVerdict::Survives},
        {files[2], ImportVerdict::Survives}, {files[3], ImportVerdict::TooSlow},
        {files[4], outOfMemory},             {files[5], ImportVerdict::Survives},
        {file("slow-alone.dae"), ImportVerdict::TooSlow}, // checked in a child of its own
    };
    for (const auto& [path, verdict] : expected)
        EXPECT_EQ(importVerdict(path, 0), verdict) << path;

    const auto seen = checks();
    ASSERT_EQ(seen.count("slow.dae"), 1u);
    ASSERT_EQ(seen.count("large.dae"), 1u);
    EXPECT_EQ(seen.at("busy3.dae").front(), seen.at("slow.dae").front()) << "one child for the listed files";
    EXPECT_NE(seen.at("large.dae").front(), seen.at("slow.dae").front()) << "after it died, one by one";

    EXPECT_EQ(refusalText(ImportVerdict::TooSlow), "the importer takes more than 1 s on this file");
    EXPECT_EQ(refusalText(ImportVerdict::TooLarge), "the importer needs more than 256 MiB for this file");
    EXPECT_EQ(refusalText(ImportVerdict::Crashes), "the importer crashes on this file");
}

// A game that stops at start-up (a broken shader, say) leaves no checker importing on: it holds the
// game's output open, so whoever waits for the game's output would wait for it too.
TEST_F(ImportCheckTest, TheBackgroundChildEndsWithTheGameThatStartedIt)
{
    const std::vector<std::string> files{file("slow.dae")};
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        // The checker inherits the write end, as it inherits a real game's standard output.
        close(ends[0]);
        importLimits.cpuSeconds = 120;
        vetInBackground(files, 0);
        // Ends once the checker is busy on the file (the stand-in then spins for its whole limit).
        for (int i = 0; i < 1000 && std::ifstream(checkLog).peek() == EOF; ++i)
            usleep(10000);
        _exit(0);
    }
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);

    // The read end sees its end once the last holder, the checker, is gone.
    pollfd ready{ends[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 20000), 1) << "the checker outlived its game by 20 s";
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 0);
    close(ends[0]);
    ASSERT_EQ(checks().count("slow.dae"), 1u) << "the checker never started";
}

// The published test vectors: empty, one block, a tail that needs a second block, many blocks.
TEST(Sha256, MatchesThePublishedDigests)
{
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Between runs the game remembers the files it vetted by their bytes: a file with a kept key
// needs no child, a changed one is vetted again, and only survived files are handed back to keep.
TEST_F(ImportCheckTest, FilesVettedInAnEarlierRunAreKnownByTheirBytes)
{
    const std::string kept = file("kept.dae");
    std::ofstream(folder / "changed.dae") << "<COLLADA version=\"2\"/>\n";
    const std::string changed = (folder / "changed.dae").string();
    const std::string crash = file("crash-new.dae");
    const std::string keptKey = vettingKey(kept, 0);
    ASSERT_EQ(keptKey.size(), 64u);
    EXPECT_EQ(vettingKey(crash, 0), keptKey) << "the same bytes elsewhere have the same key";
    EXPECT_NE(vettingKey(changed, 0), keptKey);
    EXPECT_NE(vettingKey(kept, 1), keptKey) << "other flags, another verdict";
    EXPECT_EQ(vettingKey((folder / "missing.dae").string(), 0), "");

    vetInBackground({kept, changed}, 0, {keptKey});
    EXPECT_TRUE(importerSurvives(kept, 0));
    const std::vector<std::string> survived = awaitVetting();
    EXPECT_TRUE(importerSurvives(changed, 0));
    EXPECT_EQ(checks().count("kept.dae"), 0u) << "a kept file needs no child";
    ASSERT_EQ(checks().count("changed.dae"), 1u);
    EXPECT_NE(std::find(survived.begin(), survived.end(), vettingKey(changed, 0)), survived.end());

    // A refused file is never handed back to keep (its bytes now differ from the kept file's).
    std::ofstream(crash) << "<COLLADA version=\"3\"/>\n";
    vetInBackground({crash}, 0, {keptKey});
    const std::vector<std::string> after = awaitVetting();
    EXPECT_FALSE(importerSurvives(crash, 0));
    EXPECT_EQ(std::find(after.begin(), after.end(), vettingKey(crash, 0)), after.end());
}

TEST_F(ImportCheckTest, ModelFilesInListsOnlyColladaFilesSortedWithTheFolderPrefix)
{
    file("b.dae");
    file("a.dae");
    file("notes.txt");
    std::filesystem::create_directory(folder / "sub.dae");
    const std::string prefix = folder.string() + "/";
    EXPECT_EQ(modelFilesIn(prefix), (std::vector<std::string>{prefix + "a.dae", prefix + "b.dae"}));
    EXPECT_TRUE(modelFilesIn(prefix + "nowhere/").empty());
}

} // namespace
