#pragma once
// The SQL both stores run, in the words SQLite and PostgreSQL share. Parameters are written ?1,
// ?2, ... as SQLite numbers them; the PostgreSQL store writes them $1, $2, ...

namespace boardsql {

inline constexpr const char* kPlayersTable =
    "CREATE TABLE IF NOT EXISTS players ("
    " name_key TEXT PRIMARY KEY," // the name as names are told apart (nameKey)
    " name TEXT NOT NULL,"
    " token_hash TEXT NOT NULL)";
inline constexpr const char* kRunsIndex =
    "CREATE INDEX IF NOT EXISTS runs_by_level ON runs (level, level_hash, name_key, steps, id)";

inline constexpr const char* kPlayerToken = "SELECT token_hash FROM players WHERE name_key = ?1";
inline constexpr const char* kAddPlayer = "INSERT INTO players (name_key, name, token_hash) VALUES (?1, ?2, ?3)";
inline constexpr const char* kAddRun =
    "INSERT INTO runs (level, level_hash, name_key, steps, run) VALUES (?1, ?2, ?3, ?4, ?5)";

// Each player's best run on the level (the earliest of equal times), fastest first.
inline constexpr const char* kTop =
    "SELECT id, name, steps, RANK() OVER (ORDER BY steps) FROM ("
    " SELECT r.id, p.name, r.steps,"
    "  ROW_NUMBER() OVER (PARTITION BY r.name_key ORDER BY r.steps, r.id) AS n"
    " FROM runs r JOIN players p ON p.name_key = r.name_key"
    " WHERE r.level = ?1 AND r.level_hash = ?2) AS bests"
    " WHERE n = 1 ORDER BY steps, id LIMIT ?3";

// A player's rank: the players with a faster best, plus one; their best time and its run; how many
// players the level lists.
inline constexpr const char* kRank =
    "WITH best AS (SELECT name_key, MIN(steps) AS steps FROM runs"
    " WHERE level = ?1 AND level_hash = ?2 GROUP BY name_key)"
    " SELECT (SELECT COUNT(*) FROM best b WHERE b.steps < me.steps) + 1, me.steps,"
    "  (SELECT MIN(id) FROM runs WHERE level = ?1 AND level_hash = ?2 AND name_key = me.name_key"
    "   AND steps = me.steps),"
    "  (SELECT COUNT(*) FROM best)"
    " FROM best me WHERE me.name_key = ?3";

inline constexpr const char* kRunFile = "SELECT run FROM runs WHERE id = ?1";

} // namespace boardsql
