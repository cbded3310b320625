#pragma once
// Where a board keeps its players and runs: one interface, answered by SQLite on one machine
// (SqliteStore) and by PostgreSQL where several boards share one store. A run is stored whole in
// one transaction, committed to disk before the game hears "accepted".

#include <optional>
#include <string>
#include <vector>

struct ListedRun {
    long id = 0;
    int rank = 0;     // players with a faster best, plus one (equal times share a rank)
    std::string player;
    long steps = 0;
};

struct PlayerRank {
    int rank = 0;
    long steps = 0;
    long id = 0;       // the best run
    int players = 0;   // on the level's list
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    enum class NameCheck { Free, Theirs, Taken };
    // Whether the name is free, the token's own, or another player's.
    virtual NameCheck checkName(const std::string& player, const std::string& tokenHash) = 0;

    // Stores an accepted run (claiming the name when it is free) in one transaction; its id, or
    // 0 when the name was taken meanwhile or the store failed (error says which).
    virtual long addRun(const std::string& level, const std::string& levelHash, const std::string& player,
                        const std::string& tokenHash, long steps, const std::string& runText,
                        std::string& error) = 0;

    // The level's fastest players, each with their best run on this version of the level.
    virtual std::vector<ListedRun> top(const std::string& level, const std::string& levelHash, int count) = 0;
    virtual std::optional<PlayerRank> rank(const std::string& level, const std::string& levelHash,
                                           const std::string& player) = 0;
    // A stored run's file.
    virtual std::optional<std::string> runFile(long id) = 0;
};
