#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/deletions.hpp"
#include "db/value.hpp"
#include "utils/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace brevane::db {

struct ConnectOptions {
  std::filesystem::path path;
  std::chrono::milliseconds busy_timeout{5000};
  bool foreign_keys = true;
  // Write-ahead log with synchronous=NORMAL: one fsync per checkpoint instead of one per commit.
  bool wal = true;
  // What the log file is cut back to when a checkpoint starts it again from its beginning: without a limit
  // it keeps the largest size it ever had.
  std::int64_t wal_size_limit = 64 << 20;
};

// The current row of a cursor. Column readers check NULL and the stored type, so a damaged row is a
// decoding error, never a crash or a silent zero.
class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}

  [[nodiscard]] Result<std::int64_t> i64(int column) const;
  [[nodiscard]] Result<std::int32_t> i32(int column) const;
  [[nodiscard]] Result<std::string> text(int column) const;
  [[nodiscard]] Result<std::optional<std::int64_t>> opt_i64(int column) const;
  [[nodiscard]] Result<std::optional<std::int32_t>> opt_i32(int column) const;
  [[nodiscard]] Result<std::optional<std::string>> opt_text(int column) const;
  [[nodiscard]] bool is_null(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

class Connection;

// Steps one cached statement; resets it and clears its bindings when it goes out of scope, so no
// half-read statement keeps a read lock.
class [[nodiscard]] Cursor {
 public:
  // `cache_slot` marks the statement busy in the connection's cache; null for a private statement,
  // which the cursor finalises.
  Cursor(Connection* conn, sqlite3_stmt* stmt, bool* cache_slot)
      : conn_(conn), stmt_(stmt), cache_slot_(cache_slot) {}
  Cursor(Cursor&& other) noexcept;
  Cursor& operator=(Cursor&&) = delete;
  Cursor(const Cursor&) = delete;
  ~Cursor();

  // true when a row is ready, false at the end.
  [[nodiscard]] Result<bool> next();
  [[nodiscard]] Row row() const { return Row(stmt_); }

 private:
  Connection* conn_;
  sqlite3_stmt* stmt_;
  bool* cache_slot_;
};

struct Outcome {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_rowid = 0;
};

// One SQLite connection, used by one thread at a time. Statements are prepared once and cached. A
// statement that deletes rows (SQLite's authorizer names each deletion as the statement compiles, and the
// cache remembers it) runs under a Deleting from then until its changes are committed or rolled back.
class Connection {
 public:
  static constexpr std::size_t kStatementCacheSize = 100;

  [[nodiscard]] static Result<std::unique_ptr<Connection>> open(const ConnectOptions& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs a statement whose rows are read through the cursor.
  [[nodiscard]] Result<Cursor> query(std::string_view sql, std::span<const Value> binds = {});
  // Runs a statement to its end and reports what it changed.
  [[nodiscard]] Result<Outcome> execute(std::string_view sql, std::span<const Value> binds = {});
  // Runs text that holds no parameters and may hold several statements (pragmas, BEGIN, COMMIT).
  [[nodiscard]] Status execute_script(std::string_view sql);

  // Maps every row; the first mapping error ends the query.
  template <class T, class Map>
  [[nodiscard]] Result<std::vector<T>> fetch_all(std::string_view sql, std::span<const Value> binds,
                                                 Map&& map) {
    BREVANE_TRY_ASSIGN(auto cursor, query_borrowing(sql, binds));
    std::vector<T> out;
    for (;;) {
      BREVANE_TRY_ASSIGN(const bool more, cursor.next());
      if (!more) break;
      Result<T> item = map(cursor.row());
      if (!item.ok()) return std::move(item).error();
      out.push_back(std::move(item).value());
    }
    return out;
  }

  // The first row mapped, or nothing when there is none.
  template <class T, class Map>
  [[nodiscard]] Result<std::optional<T>> fetch_optional(std::string_view sql, std::span<const Value> binds,
                                                        Map&& map) {
    BREVANE_TRY_ASSIGN(auto cursor, query_borrowing(sql, binds));
    BREVANE_TRY_ASSIGN(const bool more, cursor.next());
    if (!more) return std::optional<T>{};
    Result<T> item = map(cursor.row());
    if (!item.ok()) return std::move(item).error();
    return std::optional<T>(std::move(item).value());
  }

  [[nodiscard]] sqlite3* handle() const { return db_; }
  [[nodiscard]] bool in_transaction() const;
  // A number no other connection of this process has had (a closed connection's address may be given to
  // a new one): what state kept per connection is keyed by.
  [[nodiscard]] std::uint64_t serial() const { return serial_; }
  // A number shared by every connection one pool opened (a connection opened on its own has its own
  // serial): what state kept per database is keyed by.
  [[nodiscard]] std::uint64_t database_serial() const { return database_serial_; }

  // A checkpoint of the whole log that truncates it, if it can without waiting: false when a writer or a
  // reader still holding frames of the log was in the way (what could be copied meanwhile was).
  [[nodiscard]] Result<bool> truncate_wal();

 private:
  friend class Cursor;
  friend class Pool;
  explicit Connection(sqlite3* db);
  struct Prepared {
    sqlite3_stmt* stmt;
    bool* cache_slot;  // the cache entry's in-use flag, or null for a private statement
  };
  static int authorize(void* self, int action, const char*, const char*, const char*, const char*);
  static int on_wal_commit(void* self, sqlite3* db, const char* name, int frames);
  void begin_deletion();
  // Ends the deletion once nothing of it can still be rolled back or committed: outside a transaction and
  // with no writing statement stepping.
  void end_deletion_if_done();
  [[nodiscard]] Result<Prepared> prepare(std::string_view sql);
  // Texts are copied into the statement unless `borrow`: then the caller's values must outlive the
  // stepping (true inside execute and fetch_*, which step to the end before they return).
  [[nodiscard]] Status bind_all(sqlite3_stmt* stmt, std::span<const Value> binds, bool borrow);
  [[nodiscard]] Result<Cursor> query_borrowing(std::string_view sql, std::span<const Value> binds);
  void release(sqlite3_stmt* stmt, bool* cache_slot);

  struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    std::list<std::string>::iterator lru;
    bool in_use = false;
    bool deletes = false;
  };

  // Looked up by the statement text as a view: a cached run allocates nothing.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  sqlite3* db_;
  std::uint64_t serial_;
  std::uint64_t database_serial_;
  std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> cache_;
  std::list<std::string> lru_;        // most recently used first
  bool compiled_deletion_ = false;    // the authorizer saw a deletion since prepare() began
  std::optional<Deleting> deleting_;  // while a deletion of this connection runs
  std::chrono::milliseconds busy_timeout_{0};
  std::function<void()> on_commit_;  // after each commit to the log (set by the pool)
};

}  // namespace brevane::db
