// kesto-board: a times board that believes only runs it replayed itself (README: "Running a
// board"). main wires the hosted levels, the store, the replays' pool and the routes.

#include <malloc.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <sstream>

#include "app/CommandLine.h"
#include "board/BoardLimits.h"
#include "board/BoardServer.h"
#include "board/HostedLevels.h"
#include "board/ReplayPool.h"
#include "board/SqliteStore.h"
#include "files/UserFolders.h"
#include "platform/Platform.h"
#include "render/DataPaths.h"

namespace fs = std::filesystem;

namespace {

// The loopback address: unless --listen says otherwise, only programs on the same machine reach
// the board.
constexpr const char* kDefaultListen = "127.0.0.1:8870";

// A signal handler is given nothing but the signal's number, so it finds the server through this
// pointer. It stays null until main has bound the port.
BoardServer* runningServer = nullptr;

void stopServing(int)
{
    if (runningServer)
        runningServer->stop();
}

// Returns the exit status instead of calling exit, so that main returns and its locals, such as
// the store, are destroyed in order.
int fail(const std::string& message)
{
    std::fprintf(stderr, "kesto-board: %s\n", message.c_str());
    return 1;
}

// Splits at the last colon, so "[::1]:8870" gives the host "[::1]" and port 8870. host and port
// may already be changed when the answer is false.
bool splitAddress(const std::string& address, std::string& host, int& port)
{
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = address.substr(0, colon);
    const std::string digits = address.substr(colon + 1);
    // Five digits at most keep stoi in range; "70000" gets this far and is refused by the
    // comparison with 65535. Port 0 passes.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535;
}

// Empty items are dropped, so "a,,b" gives a and b, and an empty option gives an empty list.
// Spaces around an item are kept.
std::vector<std::string> commaList(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Anything but one to six digits gives the fallback without a message, "-3" included. "0" counts
// as a number and is returned, so a caller that cannot use zero has to guard against it.
unsigned countOption(const CommandLine& commandLine, const char* name, unsigned fallback)
{
    const std::string value = commandLine.value(name);
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 6)
        return fallback;
    return static_cast<unsigned>(std::stoul(value));
}

// The default store: $XDG_DATA_HOME/kesto-board/board.sqlite.
std::string defaultDatabase()
{
    // An empty answer means there is no data folder, which main reports. A folder that cannot be
    // made is not reported here: opening the database in it fails next and gives the message.
    const std::string data = xdgDataHome();
    if (data.empty())
        return "";
    std::error_code failed;
    fs::create_directories(fs::path(data) / "kesto-board", failed);
    return (fs::path(data) / "kesto-board" / "board.sqlite").string();
}

// The replays' folders a board killed before it could clear them away (kill -9, a power cut).
void removeStaleReplayFolders(const fs::path& folder)
{
    std::error_code failed;
    // With the error code given, a folder that cannot be read yields no entries instead of
    // throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("replays-", 0) != 0)
            continue;
        const std::string digits = name.substr(8);
        // Nine digits at most keep the number within a 32-bit pid. Names that main would not have
        // made are left alone.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is
        // gone; EPERM means it runs under another user, so its folder stays. For "replays-4321"
        // the folder goes only when no process 4321 is left.
        if (owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), failed);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The replays' children are forked from a board holding a few threads' arenas: as in the game,
    // memory is handed back to the system only in large pieces.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    prepareStandardStreams();
    CommandLine commandLine(
        {"kesto-board", "[LEVEL_FOLDER...]", 64,
         "Keeps the times of Kesto's levels, each run replayed before it is believed.",
         {{"--listen", "HOST:PORT", std::string("where to answer (default ") + kDefaultListen + "; port 0: any free one)"},
          {"--database", "FILE", "the SQLite file (default $XDG_DATA_HOME/kesto-board/board.sqlite)"},
          {"--replayer", "PROGRAM", "kesto-script, which replays the runs (default: beside kesto-board)"},
          {"--replay-headless", "", "replay without a display (kesto-script --headless)"},
          {"--workers", "N", "replays at once (default 2)"},
          {"--replay-seconds", "S", "the longest a replay may take, wall clock and processor (default 120)"},
          {"--replay-memory", "MIB", "a replay's address space in MiB (default 4096; 0: none, as a sanitizer's build needs)"},
          {"--allow-origin", "ORIGINS", "pages (https://host) whose scripts may use the board, comma-separated"}},
         "The levels are the NAME.txt files of the folders given (default: the game's own levels).\n"});
    // A status of 0 or more ends the program with that status; a negative one means carry on.
    if (const int status = commandLine.parse(argc, argv); status >= 0)
        return status;

    // Set before anything reads it: the assets folder, and through it the default levels folder,
    // come from here.
    dataPaths = DataPaths::forRunningProgram();
    const std::string assets = fs::path(dataPaths.folder()).lexically_normal().string();
    std::vector<std::string> folders = commandLine.operands();
    if (folders.empty())
        folders.push_back((fs::path(assets) / "levels").string());
    HostedLevels levels;
    std::string error;
    if (!levels.load(folders, error))
        return fail(error);

    std::string host;
    int port = 0;
    // given tells an empty value from a missing option, so an empty --listen is an error and not
    // the default.
    const std::string listen = commandLine.given("--listen") ? commandLine.value("--listen") : kDefaultListen;
    if (!splitAddress(listen, host, port))
        return fail("--listen takes HOST:PORT, not " + listen);

    const std::string database = commandLine.given("--database") ? commandLine.value("--database") : defaultDatabase();
    if (database.empty())
        return fail("no folder for the database: give --database FILE");
    // levels, store and replays are declared before the server that is handed them, so they are
    // destroyed after it.
    SqliteStore store;
    if (!store.open(database, error))
        return fail(error);

    ReplaySettings settings;
    settings.replayer = commandLine.given("--replayer")
                            ? commandLine.value("--replayer")
                            : (fs::path(runningExecutable()).parent_path() / "kesto-script").string();
    // The replays start in a folder of their own.
    settings.replayer = fs::absolute(settings.replayer).string();
    if (commandLine.given("--replay-headless"))
        settings.arguments.push_back("--headless");
    settings.assetsFolder = assets;
    // Beside the database, and made absolute since --database may be relative. The pid keeps
    // boards sharing that folder apart, and removeStaleReplayFolders reads it back, so the
    // "replays-" spelling must stay the same in both places.
    settings.workFolder =
        (fs::absolute(database).parent_path() / ("replays-" + std::to_string(getpid()))).string();
    // --workers 0 becomes 1, as a pool without threads would leave its replays waiting.
    settings.workers = std::max(1u, countOption(commandLine, "--workers", kDefaultReplayWorkers));
    settings.seconds = countOption(commandLine, "--replay-seconds", kDefaultReplaySeconds);
    // MiB to bytes. The cast comes before the shift because 4096 << 20 is 4294967296, one more
    // than a 32-bit unsigned holds. Zero stays zero, which is no limit.
    settings.memoryBytes = static_cast<std::size_t>(countOption(commandLine, "--replay-memory",
                                                                static_cast<unsigned>(kDefaultReplayMemoryMiB)))
                           << 20;
    removeStaleReplayFolders(fs::path(settings.workFolder).parent_path());
    ReplayPool replays;
    if (!replays.start(settings, levels, error))
        return fail(error);

    BoardServer server(levels, store, replays, commaList(commandLine.value("--allow-origin")));
    // bind answers with the port in use, which differs from port when that was 0; the line printed
    // below shows this one.
    const int bound = server.bind(host, port);
    if (bound < 0)
        return fail("cannot listen on " + listen);
    // Set before the handlers go in, so a signal that reaches stopServing finds the server.
    runningServer = &server;
    std::signal(SIGTERM, stopServing);
    std::signal(SIGINT, stopServing);
    std::printf("kesto-board: %zu levels, listening on http://%s:%d\n", levels.all().size(), host.c_str(), bound);
    // Output to a pipe or file is buffered, so without the flush a program waiting for this line
    // to learn the port might not see it while the board runs.
    std::fflush(stdout);
    server.serve();
    std::error_code ignored;
    // A failure can be ignored: once this process is gone, the next board using the same folder
    // clears away what is left.
    fs::remove_all(settings.workFolder, ignored);
    std::printf("kesto-board: stopped\n");
    return 0;
}
