#pragma once
// The board's HTTP JSON API (README: "Running a board"):
//
//   GET  /api/levels                       the levels hosted, each with its hash
//   POST /api/runs                         a run sent (Submission.h); the answer waits for its replay
//   GET  /api/levels/NAME/top?n=N          the level's fastest players, their best runs
//   GET  /api/levels/NAME/rank?player=P    a player's rank on the level
//   GET  /api/runs/ID                      a listed run's file
//
// Every answer but a run file is one JSON object; a refusal says why in "reason" (a submission)
// or "error" (anything else).

#include <memory>
#include <string>
#include <vector>

#include "board/BoardStore.h"
#include "board/HostedLevels.h"
#include "board/ReplayPool.h"

namespace httplib {
class Server;
}

class BoardServer {
public:
    BoardServer(const HostedLevels& levels, BoardStore& store, ReplayPool& replays,
                std::vector<std::string> allowedOrigins);
    ~BoardServer();

    // Binds to host and port (0: a free one); the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop().
    bool serve();
    void stop();

private:
    void routes();

    const HostedLevels& levels_;
    BoardStore& store_;
    ReplayPool& replays_;
    std::vector<std::string> allowedOrigins_;
    std::unique_ptr<httplib::Server> http_;
};
