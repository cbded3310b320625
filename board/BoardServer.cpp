/*
 * Answers the board's HTTP requests by calling the hosted levels, the run store and the replay
 * pool, and writes their results as JSON. The constructor sets the server's limits and registers
 * the routes; after that bind() has to come before serve(), which holds its thread until stop() is
 * called from another. A submission goes through the checks that need no game first, then the
 * replay, and is stored when the verdict is Accepted. Handlers run on several threads at once and
 * share the level list, the store and the pool.
 */
#include "board/BoardServer.h"

#include <algorithm>
#include <cstdio>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "board/BoardLimits.h"
#include "board/RunFile.h"
#include "board/Submission.h"
#include "records/RunClock.h"

using nlohmann::json;

namespace {

constexpr int kBadRequest = 400;
constexpr int kNameTaken = 403;
constexpr int kNotFound = 404;
constexpr int kTooLarge = 413;
// For a run the board understood and turned down: sending it again will not help. A fault of the
// board's own is kBoardFailed, and a full replay queue is kBusy, where a later try may succeed.
constexpr int kRefused = 422;
constexpr int kBoardFailed = 500;
constexpr int kBusy = 503;

void answer(httplib::Response& response, int status, const json& body)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& reason)
{
    answer(response, status, {{"accepted", false}, {"reason", reason}});
}

void notFound(httplib::Response& response, const std::string& what)
{
    answer(response, kNotFound, {{"error", what}});
}

// The time is worked out from the steps on the way out, so the step count remains the one figure
// that is stored and compared.
json listedRun(const ListedRun& run)
{
    return {{"rank", run.rank}, {"player", run.player}, {"steps", run.steps}, {"time", clockText(run.steps)},
            {"id", run.id}};
}

// A level of the path's match, or nullptr after answering "not found".
const HostedLevel* hostedLevel(const HostedLevels& levels, const httplib::Request& request,
                               httplib::Response& response)
{
    const HostedLevel* level = levels.find(request.matches[1]);
    if (!level)
        notFound(response, "the board does not host this level");
    return level;
}

} // namespace

// Keeps references to the levels, the store and the pool, so all three have to outlive the server.
BoardServer::BoardServer(const HostedLevels& levels, BoardStore& store, ReplayPool& replays,
                         std::vector<std::string> allowedOrigins)
    : levels_(levels), store_(store), replays_(replays), allowedOrigins_(std::move(allowedOrigins)),
      http_(std::make_unique<httplib::Server>())
{
    // The server takes ownership of the pool made here. With 64 replays allowed to wait,
    // kHttpThreads is 96; with two workers busy as well, 66 threads are held by submissions and 30
    // are left for other requests.
    http_->new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_read_timeout(kReadTimeoutSeconds, 0);
    routes();
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the whole
// type to delete it.
BoardServer::~BoardServer() = default;

int BoardServer::bind(const std::string& host, int port)
{
    if (port == 0)
        return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool BoardServer::serve()
{
    return http_->listen_after_bind();
}

void BoardServer::stop()
{
    http_->stop();
}

void BoardServer::routes()
{
    // The pages a keeper names may read and send from a browser (the game's browser build).
    http_->set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // The origin is compared as a whole string, so scheme, host and port all have to be
        // written as the browser sends them. This handler also runs for the bare 204 given to
        // OPTIONS, which is how a preflight gets its headers.
        const std::string origin = request.get_header_value("Origin");
        if (!origin.empty() &&
            std::find(allowedOrigins_.begin(), allowedOrigins_.end(), origin) != allowedOrigins_.end()) {
            response.set_header("Access-Control-Allow-Origin", origin);
            response.set_header("Access-Control-Allow-Methods", "GET, POST");
            response.set_header("Access-Control-Allow-Headers", "Content-Type");
            response.set_header("Vary", "Origin");
        }
    });
    http_->Options(".*", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    // Also called for the error answers the routes wrote themselves, hence the test for an empty
    // body, which leaves their reasons alone. Status 413 is the exception: its body is replaced
    // with this one sentence wherever it came from, since a body over the payload limit is turned
    // away before a route sees it.
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == kTooLarge)
            refuse(response, kTooLarge, "the run file is larger than the board takes");
        else if (response.body.empty())
            answer(response, response.status, {{"error", response.status == kNotFound ? "no such thing on this board"
                                                                                      : "the board cannot answer this"}});
    });

    http_->Get("/api/levels", [this](const httplib::Request&, httplib::Response& response) {
        json list = json::array();
        for (const auto& [name, level] : levels_.all())
            list.push_back({{"name", name}, {"hash", level.hash}});
        answer(response, 200, {{"levels", list}});
    });

    http_->Post("/api/runs", [this](const httplib::Request& request, httplib::Response& response) {
        Submission sent;
        std::string reason;
        if (!readSubmission(request.body, sent, reason))
            return refuse(response, request.body.size() > kMaxBodyBytes ? kTooLarge : kBadRequest, reason);
        const HostedLevel* level = levels_.find(sent.level);
        if (!level)
            return refuse(response, kRefused, "the board does not host this level (" + sent.level + ")");
        // Steps are comparable only on identical level bytes, and the replay uses the board's
        // copy, so a differing hash ends here before a worker is spent.
        if (sent.levelHash != level->hash)
            return refuse(response, kRefused, "the run was made on another version of this level");
        const RunFileCheck run = checkRunFile(sent.run);
        if (!run.ok)
            return refuse(response, sent.run.size() > kMaxRunBytes ? kTooLarge : kRefused, run.reason);
        // A run file may leave its level out; the replay then settles it, by the level whose
        // record it leaves.
        if (!run.level.empty() && run.level != sent.level)
            return refuse(response, kRefused, "the run is of another level (" + run.level + ")");
        const std::string hash = tokenHash(sent.token);
        // Asked before the replay to spare a worker. It reserves nothing: the name can still be
        // claimed by another submission while this one replays, so addRun decides again.
        if (store_.checkName(sent.player, hash) == BoardStore::NameCheck::Taken)
            return refuse(response, kNameTaken, "the name is another player's");

        // Blocks this HTTP thread until a worker has finished the replay, or returns Busy at once
        // when the queue is full.
        const Verdict verdict = replays_.replay(sent.level, sent.run, sent.steps, run.recordedSettings);
        if (verdict.kind != Verdict::Kind::Accepted) {
            std::printf("kesto-board: %s by %s refused: %s\n", sent.level.c_str(), sent.player.c_str(),
                        verdict.reason.c_str());
            std::fflush(stdout);
            const int status = verdict.kind == Verdict::Kind::Busy     ? kBusy
                               : verdict.kind == Verdict::Kind::Failed ? kBoardFailed
                                                                       : kRefused;
            return refuse(response, status, verdict.reason);
        }
        std::string error;
        const long id = store_.addRun(sent.level, level->hash, sent.player, hash, verdict.steps, sent.run, error);
        // The lost name is recognised by the error's exact text, so the store's wording and this
        // string have to change together; any other text is answered 500.
        if (id == 0)
            return refuse(response, error == "the name is another player's" ? kNameTaken : kBoardFailed, error);
        std::printf("kesto-board: %s by %s accepted: %s (run %ld)\n", sent.level.c_str(), sent.player.c_str(),
                    clockText(verdict.steps).c_str(), id);
        std::fflush(stdout);
        json body = {{"accepted", true}, {"id", id}, {"steps", verdict.steps}, {"time", clockText(verdict.steps)}};
        // The rank belongs to the player's best run, which need not be this one: with a best of
        // 1,200 steps, a new run of 1,300 is answered with its own id and steps but the rank that
        // 1,200 earns.
        if (const std::optional<PlayerRank> rank = store_.rank(sent.level, level->hash, sent.player)) {
            body["rank"] = rank->rank;
            body["players"] = rank->players;
        }
        answer(response, 200, body);
    });

    http_->Get(R"(/api/levels/([A-Za-z0-9_-]{1,64})/top)", [this](const httplib::Request& request,
                                                                  httplib::Response& response) {
        const HostedLevel* level = hostedLevel(levels_, request, response);
        if (!level)
            return;
        int count = kDefaultTopRuns;
        if (request.has_param("n")) {
            const std::string n = request.get_param_value("n");
            // At most three digits keeps stoi from overflowing. The clamp then turns 0 into 1 and
            // 999 into kMaxTopRuns, while a sign, a space or an empty value is answered 400.
            if (n.empty() || n.size() > 3 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return answer(response, kBadRequest, {{"error", "n is a count of runs"}});
            count = std::clamp(std::stoi(n), 1, kMaxTopRuns);
        }
        json runs = json::array();
        for (const ListedRun& run : store_.top(request.matches[1], level->hash, count))
            runs.push_back(listedRun(run));
        answer(response, 200, {{"level", std::string(request.matches[1])}, {"hash", level->hash}, {"runs", runs}});
    });

    http_->Get(R"(/api/levels/([A-Za-z0-9_-]{1,64})/rank)", [this](const httplib::Request& request,
                                                                   httplib::Response& response) {
        const HostedLevel* level = hostedLevel(levels_, request, response);
        if (!level)
            return;
        const std::string player = request.get_param_value("player");
        if (!isPlayerName(player))
            return answer(response, kBadRequest, {{"error", "no such player name"}});
        const std::optional<PlayerRank> rank = store_.rank(request.matches[1], level->hash, player);
        if (!rank)
            return notFound(response, "the player has no run on this level");
        answer(response, 200, {{"level", std::string(request.matches[1])}, {"player", player}, {"rank", rank->rank},
                               {"players", rank->players}, {"steps", rank->steps},
                               {"time", clockText(rank->steps)}, {"id", rank->id}});
    });

    http_->Get(R"(/api/runs/([0-9]{1,18}))", [this](const httplib::Request& request, httplib::Response& response) {
        // The route's limit of 18 digits keeps the largest id, 999,999,999,999,999,999, within a
        // 64-bit long, so stol does not throw.
        const std::optional<std::string> run = store_.runFile(std::stol(request.matches[1]));
        if (!run)
            return notFound(response, "no such run");
        response.set_content(*run, "text/plain; charset=utf-8");
    });
}
