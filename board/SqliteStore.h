#pragma once
// The board's store in one SQLite file: WAL, and every commit synchronous (synchronous = FULL), so
// a run answered "accepted" survives a kill or a power cut. One connection, one caller at a time.

#include <mutex>
#include <string>

#include "board/BoardStore.h"

struct sqlite3;

class SqliteStore : public BoardStore {
public:
    ~SqliteStore() override;
    // Opens (making it when missing) the database file; false with a message.
    bool open(const std::string& path, std::string& error);

    NameCheck checkName(const std::string& player, const std::string& tokenHash) override;
    long addRun(const std::string& level, const std::string& levelHash, const std::string& player,
                const std::string& tokenHash, long steps, const std::string& runText, std::string& error) override;
    std::vector<ListedRun> top(const std::string& level, const std::string& levelHash, int count) override;
    std::optional<PlayerRank> rank(const std::string& level, const std::string& levelHash,
                                   const std::string& player) override;
    std::optional<std::string> runFile(long id) override;

private:
    bool execute(const char* sql, std::string& error);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};
