/*
 * Keeps the players and their runs in SQLite tables behind the BoardStore interface. open must
 * succeed before the other calls: it sets up the connection and makes the tables. The queries then
 * take one path: lock mutex_, prepare a Statement, bind its values, step it, and let the end of
 * the scope finalize it. Players are looked up by nameKey, so ASCII capitals make no difference to
 * who owns a name. Only addRun writes after that, with the ownership check, the claim of a new
 * name and the run in one transaction.
 */
#include "board/SqliteStore.h"

#include <sqlite3.h>

#include "board/BoardQueries.h"
#include "board/Submission.h"

namespace {

// A writer waits this long for another connection's lock (a second board on the same file)
// before it gives up.
constexpr int kBusyTimeoutMs = 10000;

// INTEGER PRIMARY KEY makes id the rowid itself, which is why addRun can take it from
// sqlite3_last_insert_rowid. The reference to players means a player's row has to exist before the
// run's.
constexpr const char* kRunsTable =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " level TEXT NOT NULL, level_hash TEXT NOT NULL,"
    " name_key TEXT NOT NULL REFERENCES players (name_key),"
    " steps INTEGER NOT NULL, run BLOB NOT NULL)";

// One prepared statement, finalized when it goes.
class Statement {
public:
    // A failed prepare leaves statement_ null, and step then answers SQLITE_ERROR without calling
    // SQLite.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    // Not copyable, as two copies would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return statement_ != nullptr; }
    Statement& bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT has SQLite copy the bytes at once: callers bind temporaries such as
        // nameKey(player), which are gone before step runs.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, long value)
    {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes)
    {
        sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    long integer(int column) const { return static_cast<long>(sqlite3_column_int64(statement_, column)); }
    std::string text(int column) const
    {
        // The length comes from SQLite and not from a terminator, so a NUL inside the value
        // survives. NULL and a zero-length blob both come back as an empty string.
        const void* bytes = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace

SqliteStore::~SqliteStore()
{
    sqlite3_close(db_);
}

bool SqliteStore::execute(const char* sql, std::string& error)
{
    // SQLite allocates the message, so it goes back through sqlite3_free once copied into error;
    // freeing null does nothing.
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool SqliteStore::open(const std::string& path, std::string& error)
{
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = path + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot be opened");
        return false;
    }
    // Set before the statements below, as they can already meet another connection's lock.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL keeps readers going while a run is written; FULL syncs the log at every commit, so a
    // commit that returned is on the disk.
    return execute("PRAGMA journal_mode = WAL", error) && execute("PRAGMA synchronous = FULL", error) &&
           execute("PRAGMA foreign_keys = ON", error) && execute(boardsql::kPlayersTable, error) &&
           execute(kRunsTable, error) && execute(boardsql::kRunsIndex, error);
}

// The answer holds only while the lock does, so addRun checks the owner again inside its
// transaction.
BoardStore::NameCheck SqliteStore::checkName(const std::string& player, const std::string& hash)
{
    std::lock_guard lock(mutex_);
    Statement query(db_, boardsql::kPlayerToken);
    query.bind(1, nameKey(player));
    if (query.step() != SQLITE_ROW)
        return NameCheck::Free;
    return sameHash(query.text(0), hash) ? NameCheck::Theirs : NameCheck::Taken;
}

long SqliteStore::addRun(const std::string& level, const std::string& levelHash, const std::string& player,
                         const std::string& hash, long steps, const std::string& runText, std::string& error)
{
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at the start, so no other connection can claim the name
    // between the lookup and the insert.
    if (!execute("BEGIN IMMEDIATE", error))
        return 0;
    // The reason is taken by value, because ROLLBACK replaces the connection's error text and may
    // be given a reason that is error itself. Returns 0, which stands for no run.
    const auto fail = [&](std::string why) {
        std::string ignored;
        execute("ROLLBACK", ignored);
        error = std::move(why);
        return 0L;
    };
    {
        Statement owner(db_, boardsql::kPlayerToken);
        owner.bind(1, nameKey(player));
        const int found = owner.step();
        if (found == SQLITE_ROW && !sameHash(owner.text(0), hash))
            return fail("the name is another player's");
        // First run under this name: the claim belongs to the same transaction, so if the run
        // cannot be added the name is free again.
        if (found == SQLITE_DONE) {
            Statement claim(db_, boardsql::kAddPlayer);
            claim.bind(1, nameKey(player)).bind(2, player).bind(3, hash);
            if (claim.step() != SQLITE_DONE)
                return fail(sqlite3_errmsg(db_));
        } else if (found != SQLITE_ROW) {
            return fail(sqlite3_errmsg(db_));
        }
    }
    Statement add(db_, boardsql::kAddRun);
    add.bind(1, level).bind(2, levelHash).bind(3, nameKey(player)).bind(4, steps).bindBlob(5, runText);
    if (add.step() != SQLITE_DONE)
        return fail(sqlite3_errmsg(db_));
    // Read under mutex_, before another insert on this connection can change it.
    const long id = static_cast<long>(sqlite3_last_insert_rowid(db_));
    // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
    // refused; hence the rollback here too.
    if (!execute("COMMIT", error))
        return fail(error);
    return id;
}

std::vector<ListedRun> SqliteStore::top(const std::string& level, const std::string& levelHash, int count)
{
    std::lock_guard lock(mutex_);
    std::vector<ListedRun> runs;
    Statement query(db_, boardsql::kTop);
    query.bind(1, level).bind(2, levelHash).bind(3, static_cast<long>(count));
    // The columns are read in the order 0, 3, 1, 2 to suit ListedRun's fields, so kTop's column
    // list and this line must change together.
    while (query.step() == SQLITE_ROW)
        runs.push_back({query.integer(0), static_cast<int>(query.integer(3)), query.text(1), query.integer(2)});
    return runs;
}

std::optional<PlayerRank> SqliteStore::rank(const std::string& level, const std::string& levelHash,
                                            const std::string& player)
{
    std::lock_guard lock(mutex_);
    Statement query(db_, boardsql::kRank);
    query.bind(1, level).bind(2, levelHash).bind(3, nameKey(player));
    if (query.step() != SQLITE_ROW)
        return std::nullopt;
    return PlayerRank{static_cast<int>(query.integer(0)), query.integer(1), query.integer(2),
                      static_cast<int>(query.integer(3))};
}

std::optional<std::string> SqliteStore::runFile(long id)
{
    std::lock_guard lock(mutex_);
    Statement query(db_, boardsql::kRunFile);
    query.bind(1, id);
    if (query.step() != SQLITE_ROW)
        return std::nullopt;
    return query.text(0);
}
