// Best times kept in a real folder: replaced only by better ones, never lost to a killed process
// or a second game, and damaged or unwritable files cost one line and never the game.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "files/KeptFile.h"
#include "records/RecordStore.h"
#include "tests/support/CaptureStdout.h"

namespace fs = std::filesystem;

namespace {

// A temporary directory of its own for each test, removed with everything in it when the object
// goes.
class Folder {
public:
    Folder()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kesto-records-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder()
    {
        // A test may have taken the write permission away, and without it the entries could not be
        // deleted.
        chmod(path.c_str(), 0700);
        fs::remove_all(path);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string read(const std::string& name) const
    {
        // A file that is missing reads as "", the same as an empty one.
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before a store opens it.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string path;
};

// What loading the store printed.
std::string loadPrinting(RecordStore& store)
{
    CaptureStdout capture;
    store.load();
    return capture.text();
}

// Counts line ends, so a last line without one is not counted.
int lineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// The record as a fresh game would read it; the lines it printed go to printed.
long storedSteps(const std::string& folder, std::string* printed = nullptr, std::string* runText = nullptr)
{
    // Starts before load so that warnings land in the capture and can be checked.
    CaptureStdout capture;
    RecordStore store(folder);
    store.load();
    if (printed)
        *printed = capture.text();
    // The pointer is used only while the store lives; the steps are copied out on return. Without
    // a record runText stays untouched and the result is 0, which no test offers as a time.
    const Record* record = store.best("village");
    if (record && runText) {
        std::ifstream in(store.runPath(*record), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        *runText = text.str();
    }
    return record ? record->steps : 0;
}

// The steps stand at both ends, so a run that is cut short or belongs to another time cannot
// compare equal. The padding between them makes the write take longer where a test needs that.
std::string runFor(long steps, std::size_t padding = 0)
{
    return "# run of " + std::to_string(steps) + "\n" + std::string(padding, 'x') + "\n# end of " +
           std::to_string(steps) + "\n";
}

} // namespace

TEST(RecordStore, ANewBestReplacesTheFileAndItsRunASlowerRunDoesNot)
{
    Folder folder;
    const std::string nested = folder.path + "/data/kesto";
    RecordStore store(nested);
    store.load();
    EXPECT_EQ(store.best("village"), nullptr);

    EXPECT_EQ(store.offer("village", 600, runFor(600)), RecordStore::Offer::NewBest);
    std::string run;
    EXPECT_EQ(storedSteps(nested, nullptr, &run), 600) << "the folders are made as needed";
    EXPECT_EQ(run, runFor(600));
    std::ifstream records(nested + "/records");
    std::stringstream text;
    text << records.rdbuf();
    EXPECT_EQ(text.str(), "kesto records 3\nvillage 600 village-600.kesto 0 -\nend 1\n");

    EXPECT_EQ(store.offer("village", 700, runFor(700)), RecordStore::Offer::NotBetter);
    EXPECT_EQ(store.offer("village", 600, runFor(600)), RecordStore::Offer::NotBetter) << "a tie keeps the first";
    EXPECT_EQ(storedSteps(nested), 600);
    EXPECT_FALSE(fs::exists(nested + "/village-700.kesto"));

    EXPECT_EQ(store.offer("lake", 900, ""), RecordStore::Offer::NewBest) << "levels are kept apart";
    EXPECT_EQ(store.offer("village", 450, runFor(450)), RecordStore::Offer::NewBest);
    EXPECT_EQ(storedSteps(nested, nullptr, &run), 450);
    EXPECT_EQ(run, runFor(450));
    EXPECT_FALSE(fs::exists(nested + "/village-600.kesto")) << "the old run goes once nothing points at it";
    RecordStore fresh(nested);
    fresh.load();
    ASSERT_NE(fresh.best("lake"), nullptr);
    EXPECT_EQ(fresh.best("lake")->steps, 900);
    EXPECT_EQ(fresh.runPath(*fresh.best("lake")), "") << "kept without a run";
    for (const auto& entry : fs::directory_iterator(nested))
        EXPECT_EQ(entry.path().string().find(".lock"), std::string::npos) << entry.path();
}

// A file written before carrots counted (version 1) is read with every time and run intact, as
// records of no carrots, and the next finish writes it anew as version 3.
TEST(RecordStore, AFileOfTheFirstVersionKeepsItsTimes)
{
    Folder folder;
    folder.write("records", "kesto records 1\nlake 1598 lake-1598.kesto\nvillage 5213 village-5213.kesto\n"
                            "peak 700 -\nend 3\n");
    folder.write("village-5213.kesto", runFor(5213));
    RecordStore store(folder.path);
    EXPECT_EQ(loadPrinting(store), "") << "read as a good file";
    ASSERT_EQ(store.records().size(), 3u);
    EXPECT_EQ(store.best("village")->steps, 5213);
    EXPECT_EQ(store.best("village")->carrots, 0);
    EXPECT_EQ(store.best("lake")->steps, 1598);
    EXPECT_EQ(store.best("peak")->runFile, "");
    std::string run;
    EXPECT_EQ(storedSteps(folder.path, nullptr, &run), 5213);
    EXPECT_EQ(run, runFor(5213));

    EXPECT_EQ(store.offer("peak", 650, "", 2), RecordStore::Offer::NewBest);
    EXPECT_EQ(folder.read("records"), "kesto records 3\nlake 1598 lake-1598.kesto 0 -\npeak 650 - 2 -\n"
                                      "village 5213 village-5213.kesto 0 -\nend 3\n");
    EXPECT_FALSE(fs::exists(folder.file("records.bad")));
}

// The most carrots of a finished run are kept with the best time, whichever run collected them:
// a slower run with more keeps its count (and not its time or run), a faster one with fewer keeps
// the count it had.
TEST(RecordStore, TheMostCarrotsAreKeptWithTheBestTime)
{
    Folder folder;
    RecordStore store(folder.path);
    store.load();
    EXPECT_EQ(store.offer("garden", 2000, runFor(2000), 3), RecordStore::Offer::NewBest);
    EXPECT_EQ(store.offer("garden", 2600, runFor(2600), 8), RecordStore::Offer::NotBetter);
    EXPECT_EQ(folder.read("records"), "kesto records 3\ngarden 2000 garden-2000.kesto 8 -\nend 1\n");
    EXPECT_FALSE(fs::exists(folder.file("garden-2600.kesto"))) << "only the fastest run is kept";
    EXPECT_EQ(store.offer("garden", 1800, runFor(1800), 1), RecordStore::Offer::NewBest);
    EXPECT_EQ(folder.read("records"), "kesto records 3\ngarden 1800 garden-1800.kesto 8 -\nend 1\n");
    EXPECT_EQ(store.offer("garden", 1900, runFor(1900), 8), RecordStore::Offer::NotBetter) << "nothing better";
    EXPECT_EQ(store.offer("garden", 1800, runFor(1800), 8), RecordStore::Offer::NotBetter);

    // Another game's count is merged the same way when the file is read again.
    folder.write("records", "kesto records 2\ngarden 2500 - 9\nend 1\n");
    EXPECT_EQ(store.offer("garden", 1700, runFor(1700), 2), RecordStore::Offer::NewBest);
    EXPECT_EQ(folder.read("records"), "kesto records 3\ngarden 1700 garden-1700.kesto 9 -\nend 1\n");

    // Kept in memory alone, the same rules.
    RecordStore memory;
    EXPECT_EQ(memory.offer("garden", 900, "", 4), RecordStore::Offer::NewBest);
    EXPECT_EQ(memory.offer("garden", 950, "", 6), RecordStore::Offer::NotBetter);
    EXPECT_EQ(memory.best("garden")->steps, 900);
    EXPECT_EQ(memory.best("garden")->carrots, 6);
}

// The best medal is kept as the best time is: a slower run that earned more (the level's medal
// times changed meanwhile) keeps its medal and not its time; a file of version 2, as the game
// wrote it before medals, is read with every time, run and count and written as version 3.
TEST(RecordStore, TheBestMedalIsKeptAndVersionTwoIsRead)
{
    Folder folder;
    folder.write("records", "kesto records 2\ngarden 2000 garden-2000.kesto 8\nlake 1598 - 0\nend 2\n");
    folder.write("garden-2000.kesto", runFor(2000));
    RecordStore store(folder.path);
    EXPECT_EQ(loadPrinting(store), "") << "read as a good file";
    ASSERT_NE(store.best("garden"), nullptr);
    EXPECT_EQ(store.best("garden")->steps, 2000);
    EXPECT_EQ(store.best("garden")->carrots, 8);
    EXPECT_EQ(store.best("garden")->medal, Medal::None);
    EXPECT_EQ(store.best("garden")->runFile, "garden-2000.kesto");

    EXPECT_EQ(store.offer("lake", 1500, runFor(1500), 0, Medal::Silver), RecordStore::Offer::NewBest);
    EXPECT_EQ(store.offer("lake", 1550, runFor(1550), 0, Medal::Gold), RecordStore::Offer::NotBetter);
    EXPECT_EQ(store.offer("lake", 1400, runFor(1400), 0, Medal::Bronze), RecordStore::Offer::NewBest);
    EXPECT_EQ(folder.read("records"), "kesto records 3\ngarden 2000 garden-2000.kesto 8 -\n"
                                      "lake 1400 lake-1400.kesto 0 gold\nend 2\n");
    EXPECT_EQ(folder.read("garden-2000.kesto"), runFor(2000)) << "an old run stays where it was";

    RecordStore again(folder.path);
    again.load();
    EXPECT_EQ(again.best("lake")->medal, Medal::Gold);
    EXPECT_EQ(again.best("lake")->steps, 1400);
}

TEST(RecordStore, ALevelNamedByAPathStaysInsideTheFolder)
{
    Folder folder;
    RecordStore store(folder.path + "/kesto");
    EXPECT_EQ(store.offer("../../etc/x y", 100, runFor(100)), RecordStore::Offer::NewBest);
    // Dots, slashes and the space each become an underscore. The six characters of "../../" give
    // the six in front, so the key holds no separator that could lead out of the folder.
    EXPECT_EQ(recordKey("../../etc/x y"), "______etc_x_y");
    EXPECT_TRUE(fs::exists(folder.path + "/kesto/______etc_x_y-100.kesto"));
    EXPECT_EQ(fs::directory_iterator(folder.path)->path().filename(), "kesto");
}

TEST(RecordStore, ADamagedFileCostsOneLineIsMovedAsideAndPlayGoesOn)
{
    const std::string good = "kesto records 1\nvillage 600 -\nend 1\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"garbage", "\x7f" "ELF\x02\x01 not records at all\n"},
        {"truncated", good.substr(0, good.size() - 4)},
        {"cut before the end line", good.substr(0, good.find("end"))},
        {"empty", ""},
        {"a count that lies", "kesto records 1\nvillage 600 -\nend 2\n"},
        {"a time that is no number", "kesto records 1\nvillage 6o0 -\nend 1\n"},
        {"a run file outside the folder", "kesto records 1\nvillage 600 ../x.kesto\nend 1\n"},
        {"the same level twice", "kesto records 1\nvillage 600 -\nvillage 500 -\nend 2\n"},
        {"a count missing in version 2", "kesto records 2\nvillage 600 -\nend 1\n"},
        {"a count in version 1", "kesto records 1\nvillage 600 - 3\nend 1\n"},
        {"a count that is no number", "kesto records 2\nvillage 600 - -3\nend 1\n"},
        {"a count beyond any level", "kesto records 2\nvillage 600 - 99999\nend 1\n"},
        {"a medal missing in version 3", "kesto records 3\nvillage 600 - 3\nend 1\n"},
        {"a medal in version 2", "kesto records 2\nvillage 600 - 3 gold\nend 1\n"},
        {"a medal that is none", "kesto records 3\nvillage 600 - 3 platinum\nend 1\n"},
        {"a version to come", "kesto records 4\nvillage 600 - 3 gold\nend 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.write("records", c.text);
        std::string printed;
        EXPECT_EQ(storedSteps(folder.path, &printed), 0) << "taken as no record";
        EXPECT_EQ(lineCount(printed), 1) << printed;
        EXPECT_NE(printed.find(folder.file("records")), std::string::npos) << printed;
        EXPECT_NE(printed.find("records.bad"), std::string::npos) << printed;
        EXPECT_EQ(folder.read("records.bad"), c.text) << "the damaged bytes are kept";

        RecordStore store(folder.path);
        store.load();
        EXPECT_EQ(store.offer("village", 700, runFor(700)), RecordStore::Offer::NewBest);
        EXPECT_EQ(storedSteps(folder.path, &printed), 700);
        EXPECT_EQ(printed, "");
    }

    // A folder in the file's place, and a second damaged file beside the first one's copy.
    Folder folder;
    fs::create_directory(folder.file("records"));
    folder.write("records.bad", "older damage");
    std::string printed;
    EXPECT_EQ(storedSteps(folder.path, &printed), 0);
    EXPECT_EQ(lineCount(printed), 1) << printed;
    EXPECT_NE(printed.find("records.bad.2"), std::string::npos) << printed;
    EXPECT_TRUE(fs::is_directory(folder.file("records.bad.2")));
    EXPECT_EQ(folder.read("records.bad"), "older damage");
}

// As another user when run as root (root writes anywhere), the folder cannot be written: one line
// however many runs finish, and the times live on for the session.
TEST(RecordStore, AFolderThatCannotBeWrittenCostsOneLine)
{
    Folder folder;
    ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    // The work is done in a child because giving up root cannot be undone, and the test process
    // still needs its rights afterwards.
    const pid_t child = fork();
    if (child == 0) {
        // Sends all the child prints into the pipe, the store's warning and the results line
        // alike.
        dup2(output[1], STDOUT_FILENO);
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(3);
        RecordStore store(folder.path);
        store.load();
        // Results are kept as flags and printed, since a failed EXPECT in the child would never
        // reach the parent's test run.
        const bool first = store.offer("village", 700, runFor(700)) == RecordStore::Offer::NewBest;
        const bool slower = store.offer("village", 800, runFor(800)) == RecordStore::Offer::NotBetter;
        const bool better = store.offer("village", 600, runFor(600)) == RecordStore::Offer::NewBest;
        std::printf("results %d %d %d best %ld\n", first, slower, better, store.best("village")->steps);
        // _exit does not flush stdio, so without this the buffered lines would be lost.
        std::fflush(stdout);
        _exit(0);
    }
    // The parent's copy of the write end must go, or the loop below would never see the end of the
    // data.
    close(output[1]);
    std::string printed;
    char buffer[512];
    // Reads until the child has closed its end, and only then waits for it; a child blocked on a
    // full pipe could not exit.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // One warning for three offers, plus the results line.
    EXPECT_EQ(lineCount(printed), 2) << printed;
    EXPECT_EQ(printed.rfind("Records: cannot write in " + folder.path, 0), 0u) << printed;
    EXPECT_NE(printed.find("results 1 1 1 best 600"), std::string::npos) << printed;
    // Not even a temporary or lock file may be left behind.
    EXPECT_TRUE(fs::is_empty(folder.path));

    // A folder that cannot even be made: a file stands where it would go.
    folder.write("file", "x");
    chmod(folder.path.c_str(), 0700);
    CaptureStdout capture;
    RecordStore store(folder.file("file") + "/kesto");
    store.load();
    EXPECT_EQ(store.offer("village", 700, runFor(700)), RecordStore::Offer::NewBest);
    EXPECT_EQ(store.offer("village", 650, runFor(650)), RecordStore::Offer::NewBest);
    const std::string lines = capture.text();
    EXPECT_EQ(lineCount(lines), 1) << lines;
}

// Two games finishing at the same moment: whichever writes last, the better time stays.
TEST(RecordStore, TwoGamesFinishingAtOnceKeepTheBetterTime)
{
    // The outcome of a race depends on timing, so it is tried 20 times.
    for (int round = 0; round < 20; ++round) {
        Folder folder;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        // Even rounds give 400 to the first child, odd rounds to the second, so that neither
        // starting order favours the better time.
        const long times[2] = {round % 2 ? 500L : 400L, round % 2 ? 400L : 500L};
        for (int i = 0; i < 2; ++i) {
            children[i] = fork();
            if (children[i] == 0) {
                // Without closing this copy the child would keep the pipe open itself, and its
                // read could not end if the parent went away.
                close(go[1]);
                // Both read the folder before either finishes, as two games started earlier would.
                RecordStore store(folder.path);
                store.load();
                char start;
                if (read(go[0], &start, 1) != 1)
                    _exit(3);
                // The padding makes the write longer and an overlap of the two games more likely.
                store.offer("village", times[i], runFor(times[i], 4096));
                _exit(0);
            }
        }
        close(go[0]);
        // One byte for each child, as each reads exactly one.
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::string run;
        EXPECT_EQ(storedSteps(folder.path, nullptr, &run), 400) << "round " << round;
        // The run must be the winner's too, not the one the slower game wrote.
        EXPECT_EQ(run, runFor(400, 4096)) << "round " << round;
    }
}

// A game killed at any instant while it writes leaves the old record or the new one, each with its
// own run; the next game writes again over whatever lock the killed one left. The moments are
// random (fixed seed) over about two writes' time after the child is ready; what is checked after
// each kill is always the same.
TEST(RecordStore, AGameKilledWhileWritingLeavesTheOldOrTheNewRecord)
{
    Folder folder;
    const std::size_t runSize = 32 * 1024;
    // Starts high because each child counts down from the stored time, and all the rounds share
    // this folder.
    long best = 100000;
    const auto started = std::chrono::steady_clock::now();
    {
        RecordStore store(folder.path);
        ASSERT_EQ(store.offer("village", best, runFor(best, runSize)), RecordStore::Offer::NewBest);
    }
    // One write's time on this disk (two files, their fsyncs and the folder's).
    const double writeUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    // A fixed seed repeats the same random sequence, though the delays still scale with the
    // measured write.
    std::mt19937 random(20);
    // If the first write took 4 ms, the kills fall between 0 and 10 ms after the child is ready,
    // so during its first writes or between them.
    std::uniform_real_distribution<double> delayUs(0.0, 2.5 * writeUs);
    int changed = 0;
    const int kills = 250;
    for (int attempt = 0; attempt < kills; ++attempt) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            RecordStore store(folder.path);
            // Loading comes before the ready byte, so the delay is spent on the writes. The child
            // then offers one step less each time, which makes every offer a new best.
            store.load();
            if (write(ready[1], "r", 1) != 1)
                _exit(3);
            // Better and better times, one after the other, until killed.
            for (long steps = store.best("village")->steps - 1; steps > 0; --steps)
                store.offer("village", steps, runFor(steps, runSize));
            _exit(0);
        }
        // With this copy closed, a child that dies early makes the read below return 0 and fail
        // instead of waiting forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        // SIGKILL cannot be caught, so no destructor or handler tidies up in the child.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; otherwise it could still be writing while the
        // folder is read.
        waitpid(child, &status, 0);

        std::string printed;
        std::string run;
        // A full load as the next game would do it, over whatever the killed child left.
        const long steps = storedSteps(folder.path, &printed, &run);
        ASSERT_EQ(printed, "") << "after kill " << attempt << ": the file reads as a record";
        ASSERT_GT(steps, 0) << "after kill " << attempt;
        // best is carried from one round to the next, so a stored time may only fall or stay.
        ASSERT_LE(steps, best) << "after kill " << attempt << ": a better time was lost";
        ASSERT_EQ(run, runFor(steps, runSize)) << "after kill " << attempt << ": the run is the record's own";
        // Adds 1 for each round in which at least one new record was in place before the kill.
        changed += steps < best;
        best = steps;
    }
    std::printf("%d kills, %d after a new record was in place; one write took %.1f ms\n", kills, changed,
                writeUs / 1000.0);
    // If no record had ever been replaced, the checks above would have passed without testing a
    // write.
    EXPECT_GT(changed, 0) << "the kills should fall while records are being replaced";
}
