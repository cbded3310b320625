#include "share/TimesBoard.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "locale/Translation.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "render/Sha256.h"
#include "share/PlayerToken.h"

namespace {

// How long the game gives the board to answer the connection, and to replay a run and answer (the
// board answers when its replay ends, behind others waiting).
constexpr int kConnectSeconds = 3;
constexpr int kAnswerSeconds = 300;

constexpr const char* kSending = translatable("World rank: sending the run to the board...");
constexpr const char* kWorldRank = translatable("World rank {1} of {2}");
constexpr const char* kRefused = translatable("The board refused the run: {1}");
constexpr const char* kUnreachable = translatable("The times board cannot be reached");

struct Shared {
    std::mutex mutex;
    SharingSettings settings;
    // The last run's state: what the panel shows, and which send it belongs to.
    std::string line;
    unsigned sendNumber = 0;
    bool toldUnreachable = false;
    // The sender and its work.
    std::thread sender;
    std::condition_variable wake;
    std::condition_variable answered; // the line changed
    std::deque<std::function<void()>> work;
    bool stopping = false;
};

// Never destroyed: a sender left waiting on a board at shut-down must find it still there.
Shared& shared()
{
    static Shared* state = new Shared;
    return *state;
}

std::string fill(const char* text, const std::string& a, const std::string& b = "")
{
    std::string line = tr(text);
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{1}", a}, {"{2}", b}}) {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos)
            line.replace(at, mark.size(), value);
    }
    return line;
}

void senderLoop()
{
    Shared& s = shared();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&] { return s.stopping || !s.work.empty(); });
            if (s.stopping)
                return;
            job = std::move(s.work.front());
            s.work.pop_front();
        }
        job();
    }
}

// The line for send number, unless a later send or a new level took its place.
void answer(unsigned number, const std::string& line)
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (number == s.sendNumber)
        s.line = line;
    s.answered.notify_all();
}

void sayUnreachableOnce(const std::string& board)
{
    Shared& s = shared();
    {
        std::lock_guard lock(s.mutex);
        if (s.toldUnreachable)
            return;
        s.toldUnreachable = true;
    }
    std::printf("Times board: %s cannot be reached; times stay on this machine\n", board.c_str());
    std::fflush(stdout);
}

std::string playerName(const SharingSettings& settings, const std::string& token)
{
    if (!settings.player.empty())
        return settings.player;
    return "Rabbit-" + sha256Hex(token).substr(0, 4);
}

// A JSON string: the run file's lines and any letter of a name, escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A field of the board's flat answer object, as the board writes it ("rank":3 or
// "reason":"..."): its raw value, "" when it is missing. Strings come back unescaped as far as
// the board escapes them (quotes and backslashes).
std::string answerField(const std::string& body, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const std::size_t at = body.find(key);
    if (at == std::string::npos)
        return "";
    std::size_t i = at + key.size();
    if (i < body.size() && body[i] == '"') {
        std::string value;
        for (++i; i < body.size() && body[i] != '"'; ++i) {
            if (body[i] == '\\' && i + 1 < body.size())
                ++i;
            value += body[i];
        }
        return value;
    }
    const std::size_t end = body.find_first_of(",}", i);
    return end == std::string::npos ? "" : body.substr(i, end - i);
}

bool isCount(const std::string& text)
{
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

struct Sending {
    std::string level;
    std::string levelHash;
    long steps = 0;
    std::string run;
};

void post(unsigned number, SharingSettings settings, Sending run)
{
    std::string error;
    const std::string token = playerToken(settings.dataFolder, error);
    if (token.empty()) {
        std::printf("Times board: no player token (%s); the run is not sent\n", error.c_str());
        std::fflush(stdout);
        return answer(number, "");
    }
    const std::string body = "{\"level\":" + quoted(run.level) + ",\"levelHash\":" + quoted(run.levelHash) +
                             ",\"steps\":" + std::to_string(run.steps) +
                             ",\"player\":" + quoted(playerName(settings, token)) + ",\"token\":" + quoted(token) +
                             ",\"run\":" + quoted(run.run) + "}";
    const HttpAnswer reply = httpPost(settings.board, "/api/runs", body, kConnectSeconds, kAnswerSeconds);
    const std::string accepted = answerField(reply.body, "accepted");
    if (!reply.reached || accepted.empty()) {
        sayUnreachableOnce(settings.board);
        return answer(number, tr(kUnreachable));
    }
    const std::string rank = answerField(reply.body, "rank");
    const std::string players = answerField(reply.body, "players");
    if (accepted == "true" && isCount(rank) && isCount(players)) {
        std::printf("Times board: world rank %s of %s\n", rank.c_str(), players.c_str());
        std::fflush(stdout);
        return answer(number, fill(kWorldRank, rank, players));
    }
    const std::string reason = answerField(reply.body, "reason");
    std::printf("Times board: the run was refused: %s\n", reason.c_str());
    std::fflush(stdout);
    answer(number, fill(kRefused, reason));
}

} // namespace

void shareTimes(const SharingSettings& settings)
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.settings = settings;
}

void sendBest(const std::string& level, const std::string& levelText, long steps, const std::string& runText)
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.settings.on || s.settings.board.empty() || runText.empty())
        return;
    const unsigned number = ++s.sendNumber;
    // A page's passes must not wait, and it reaches no board yet (platform/HttpClient.h): no
    // thread to start there.
    if (!passesMayWait()) {
        s.line = tr(kUnreachable);
        return;
    }
    s.line = tr(kSending);
    Sending run{level, sha256Hex(levelText), steps, runText};
    s.work.push_back([number, settings = s.settings, run] { post(number, settings, run); });
    if (!s.sender.joinable())
        s.sender = std::thread(senderLoop);
    s.wake.notify_one();
}

std::string sharedRunLine()
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    return s.line;
}

std::string awaitSharedAnswer(int ms)
{
    Shared& s = shared();
    std::unique_lock lock(s.mutex);
    const std::string sending = tr(kSending);
    s.answered.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s.line != sending; });
    return s.line;
}

void forgetSharedRun()
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    ++s.sendNumber;
    s.line.clear();
}

void stopSharing()
{
    Shared& s = shared();
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        s.work.clear();
    }
    s.wake.notify_all();
    // A request in flight may wait minutes for its answer: the game does not wait for it.
    if (s.sender.joinable())
        s.sender.detach();
}
