/*
 * Wraps one SQLite handle: opens and configures it, caches its prepared statements, and turns
 * result codes and badly typed columns into errors. A query passes through prepare, which marks
 * the statement busy, then bind_all and Cursor::next, until the cursor's destructor hands the
 * statement back through release. Alongside, the authorizer and the cache's deletes flag open a
 * Deleting, which later calls close once nothing is pending. Cursors point into the connection and
 * its cache, so they must be gone before it is.
 */
#include "db/connection.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "db/errors.hpp"

namespace brevane::db {
namespace {

// The first number is 1; the atomic increment keeps numbers distinct when several threads open
// connections at once.
std::uint64_t next_serial() {
  static std::atomic<std::uint64_t> opened{0};
  return ++opened;
}

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "INTEGER";
    case SQLITE_FLOAT:
      return "REAL";
    case SQLITE_TEXT:
      return "TEXT";
    case SQLITE_BLOB:
      return "BLOB";
    default:
      return "NULL";
  }
}

// The readers rule out NULL first, so it is reported as kUnexpectedNull and not as a mismatch.
Error mismatch(int column, const char* expected, int found) {
  return decode_error(column,
                      fmt::format("mismatched types; expected {}, found {}", expected, type_name(found)));
}

constexpr auto kUnexpectedNull = "unexpected null";
constexpr int kAutoCheckpointFrames = 1000;

}  // namespace

// ---- Row

bool Row::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// The stored type is checked before the value is read, because SQLite would otherwise convert: the
// text '12' would read as 12 and 'abc' as 0.
Result<std::int64_t> Row::i64(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type == SQLITE_NULL) return decode_error(column, kUnexpectedNull);
  if (type != SQLITE_INTEGER) return mismatch(column, "INTEGER", type);
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::int32_t> Row::i32(int column) const {
  BREVANE_TRY_ASSIGN(const std::int64_t v, i64(column));
  // For example, 3000000000 passes i64 but exceeds 2147483647, so it is an error here instead of
  // wrapping to -1294967296.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    return decode_error(column, fmt::format("integer {} out of range for a 32-bit integer", v));
  }
  return static_cast<std::int32_t>(v);
}

Result<std::string> Row::text(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type == SQLITE_NULL) return decode_error(column, kUnexpectedNull);
  if (type != SQLITE_TEXT) return mismatch(column, "TEXT", type);
  const auto* bytes = sqlite3_column_text(stmt_, column);
  // Asked for after sqlite3_column_text, which may convert the value to UTF-8 and so change its
  // length. Using the length also keeps any zero bytes inside the text.
  const int size = sqlite3_column_bytes(stmt_, column);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// In the three optional readers only NULL becomes an empty optional; a value of the wrong type is
// still an error.
Result<std::optional<std::int64_t>> Row::opt_i64(int column) const {
  if (is_null(column)) return std::optional<std::int64_t>{};
  BREVANE_TRY_ASSIGN(auto v, i64(column));
  return std::optional<std::int64_t>(v);
}

Result<std::optional<std::int32_t>> Row::opt_i32(int column) const {
  if (is_null(column)) return std::optional<std::int32_t>{};
  BREVANE_TRY_ASSIGN(auto v, i32(column));
  return std::optional<std::int32_t>(v);
}

Result<std::optional<std::string>> Row::opt_text(int column) const {
  if (is_null(column)) return std::optional<std::string>{};
  BREVANE_TRY_ASSIGN(auto v, text(column));
  return std::optional<std::string>(std::move(v));
}

// ---- Cursor

Cursor::Cursor(Cursor&& other) noexcept
    : conn_(other.conn_), stmt_(other.stmt_), cache_slot_(other.cache_slot_) {
  // Emptied so that the moved-from cursor's destructor does not release the same statement a
  // second time.
  other.conn_ = nullptr;
  other.stmt_ = nullptr;
  other.cache_slot_ = nullptr;
}

Cursor::~Cursor() {
  if (conn_ != nullptr && stmt_ != nullptr) conn_->release(stmt_, cache_slot_);
}

Result<bool> Cursor::next() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Callers stop here: by default SQLite resets a finished statement on the next step, so another
  // call would run it again from the start.
  if (rc == SQLITE_DONE) return false;
  return database_error(conn_->handle(), rc);
}

// ---- Connection

Result<std::unique_ptr<Connection>> Connection::open(const ConnectOptions& options) {
  sqlite3* raw = nullptr;
  // A plain path, never a URI: '?' or '#' in the path cannot change what is opened.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own per-connection lock, so using the connection from
  // one thread at a time is up to its users.
  const int rc = sqlite3_open_v2(options.path.c_str(), &raw, flags, nullptr);
  // Owned before rc is checked, since a failed open usually still yields a handle that has to be
  // closed.
  std::unique_ptr<Connection> conn(new Connection(raw));
  if (rc != SQLITE_OK) {
    if (raw == nullptr) return database_error(rc, sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    return database_error(raw, rc);
  }
  sqlite3_extended_result_codes(raw, 1);
  // Set once, before any statement: setting an authorizer expires every prepared statement.
  sqlite3_set_authorizer(raw, &Connection::authorize, conn.get());
  sqlite3_busy_timeout(raw, static_cast<int>(options.busy_timeout.count()));
  // Remembered because truncate_wal sets the timeout to 0 and has to put this value back.
  conn->busy_timeout_ = options.busy_timeout;
  if (options.foreign_keys) BREVANE_TRY(conn->execute_script("PRAGMA foreign_keys = ON;"));
  if (options.wal) {
    BREVANE_TRY(conn->execute_script("PRAGMA journal_mode = WAL;"));
    BREVANE_TRY(conn->execute_script("PRAGMA synchronous = NORMAL;"));
    BREVANE_TRY(conn->execute_script(fmt::format("PRAGMA journal_size_limit = {};", options.wal_size_limit)));
    // In place of SQLite's automatic checkpoint, which the hook replaces: the same, and the pool told.
    sqlite3_wal_hook(raw, &Connection::on_wal_commit, conn.get());
  }
  return conn;
}

// database_serial_ copies serial_, which works because serial_ is declared, and so initialised,
// first.
Connection::Connection(sqlite3* db) : db_(db), serial_(next_serial()), database_serial_(serial_) {}

Connection::~Connection() {
  // Statements go before the handle: sqlite3_close_v2 would keep the connection alive internally
  // while one of them remained.
  for (auto& [sql, entry] : cache_)
    sqlite3_finalize(entry.stmt);
  sqlite3_close_v2(db_);
}

bool Connection::in_transaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

// Allows every action and only takes note of deletions. prepare stores the note in the cache
// entry; for a script, which bypasses prepare, this call is what opens the Deleting.
int Connection::authorize(void* self, int action, const char*, const char*, const char*, const char*) {
  // Compiling comes before the first step, so the deletion is marked before any row goes.
  if (action == SQLITE_DELETE) {
    auto* conn = static_cast<Connection*>(self);
    conn->compiled_deletion_ = true;
    conn->begin_deletion();
  }
  return SQLITE_OK;
}

// The checkpoint's result is dropped and SQLITE_OK returned, because an error from this hook would
// surface as the statement's own although its commit already stands.
int Connection::on_wal_commit(void* self, sqlite3* db, const char* name, int frames) {
  // SQLite's own rule (1000 pages): a PASSIVE checkpoint, which never waits and copies what no reader's
  // snapshot still needs.
  if (frames >= kAutoCheckpointFrames)
    (void)sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  auto* conn = static_cast<Connection*>(self);
  if (conn->on_commit_) conn->on_commit_();
  return SQLITE_OK;
}

Result<bool> Connection::truncate_wal() {
  // No busy handler meanwhile: waiting for readers would hold up every writer behind this checkpoint.
  sqlite3_busy_timeout(db_, 0);
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout_.count()));
  if (rc == SQLITE_OK) return true;
  // Extended codes are on, so the low byte is compared: SQLITE_BUSY_RECOVERY, 261, masks to 5,
  // which is SQLITE_BUSY.
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
  return database_error(db_, rc);
}

void Connection::begin_deletion() {
  // A further deletion in the same transaction joins the Deleting already open.
  if (!deleting_) deleting_.emplace();
}

// With BEGIN, DELETE, COMMIT, the release after the DELETE finds autocommit off and leaves the
// Deleting open; the call after the COMMIT then ends it.
void Connection::end_deletion_if_done() {
  if (!deleting_ || sqlite3_get_autocommit(db_) == 0) return;
  // A SELECT still being read does not hold the deletion open, but a half-read DELETE with
  // RETURNING does.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s != nullptr; s = sqlite3_next_stmt(db_, s)) {
    if (sqlite3_stmt_busy(s) != 0 && sqlite3_stmt_readonly(s) == 0) return;
  }
  deleting_.reset();
}

Result<Connection::Prepared> Connection::prepare(std::string_view sql) {
  auto found = cache_.find(sql);
  if (found != cache_.end() && !found->second.in_use) {
    // splice relinks the node without invalidating the iterator kept in the entry.
    lru_.splice(lru_.begin(), lru_, found->second.lru);
    found->second.in_use = true;
    // A cache hit compiles nothing in prepare, so the stored flag stands in for the authorizer.
    if (found->second.deletes) begin_deletion();
    return Prepared{found->second.stmt, &found->second.in_use};
  }
  sqlite3_stmt* stmt = nullptr;
  compiled_deletion_ = false;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
  const bool deletes = compiled_deletion_;
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    // The authorizer may have seen a deletion before compilation failed, and no cursor will come
    // to release it.
    end_deletion_if_done();
    return database_error(db_, rc);
  }
  // Blank or comment-only text compiles successfully to no statement at all.
  if (stmt == nullptr) return database_error(SQLITE_MISUSE, "empty statement");
  // A statement already stepping (a nested use of the same text) gets a private copy, finalised on release.
  if (found != cache_.end()) return Prepared{stmt, nullptr};

  // Evicts from the least recently used end, passing over statements a cursor still holds. If all
  // 100 are in use the loop gives up and the cache grows to 101.
  while (cache_.size() >= kStatementCacheSize) {
    auto victim = std::find_if(lru_.rbegin(), lru_.rend(),
                               [&](const std::string& key) { return !cache_.find(key)->second.in_use; });
    if (victim == lru_.rend()) break;
    auto entry = cache_.find(*victim);
    sqlite3_finalize(entry->second.stmt);
    // A reverse iterator's base() is the element after it, so next() is needed to erase the victim
    // itself. The map entry was looked up earlier, while the key string still existed.
    lru_.erase(std::next(victim).base());
    cache_.erase(entry);
  }
  lru_.emplace_front(sql);
  // Elements of the map keep their address, so the cursor may hold the entry's flag.
  auto [slot, inserted] = cache_.emplace(std::string(sql), CachedStatement{stmt, lru_.begin(), true, deletes});
  (void)inserted;
  return Prepared{stmt, &slot->second.in_use};
}

// The reset's return code only repeats a failure next() has already reported. Clearing the
// bindings matters for borrowed texts, whose pointers must not linger in a cached statement. The
// deletion check comes last, when this statement no longer counts as stepping.
void Connection::release(sqlite3_stmt* stmt, bool* cache_slot) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (cache_slot != nullptr) {
    *cache_slot = false;
  } else {
    sqlite3_finalize(stmt);
  }
  end_deletion_if_done();
}

Status Connection::bind_all(sqlite3_stmt* stmt, std::span<const Value> binds, bool borrow) {
  // Checked because SQLite would run a statement with unbound parameters, reading them as NULL.
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (static_cast<std::size_t>(expected) != binds.size()) {
    return database_error(SQLITE_RANGE,
                          fmt::format("statement takes {} parameters, {} given", expected, binds.size()));
  }
  // SQLite numbers parameters from 1.
  int index = 1;
  for (const Value& value : binds) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<Null>(value)) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(stmt, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(stmt, index, *d);
    } else {
      const auto& s = std::get<std::string>(value);
      rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), borrow ? SQLITE_STATIC : SQLITE_TRANSIENT,
                               SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) return database_error(db_, rc);
    ++index;
  }
  return {};
}

Result<Cursor> Connection::query(std::string_view sql, std::span<const Value> binds) {
  BREVANE_TRY_ASSIGN(const Prepared prepared, prepare(sql));
  // The cursor exists before binding, so a failed bind still releases the statement; otherwise its
  // in-use flag would stay set and later uses of the text would each compile a private copy.
  Cursor cursor(this, prepared.stmt, prepared.cache_slot);
  // Texts are copied, as the returned cursor may outlive the caller's values.
  BREVANE_TRY(bind_all(prepared.stmt, binds, false));
  return cursor;
}

Result<Cursor> Connection::query_borrowing(std::string_view sql, std::span<const Value> binds) {
  BREVANE_TRY_ASSIGN(const Prepared prepared, prepare(sql));
  Cursor cursor(this, prepared.stmt, prepared.cache_slot);
  BREVANE_TRY(bind_all(prepared.stmt, binds, true));
  return cursor;
}

Result<Outcome> Connection::execute(std::string_view sql, std::span<const Value> binds) {
  BREVANE_TRY_ASSIGN(Cursor cursor, query_borrowing(sql, binds));
  for (;;) {
    BREVANE_TRY_ASSIGN(const bool more, cursor.next());
    if (!more) break;
  }
  // Both numbers belong to the connection and are left by its latest row changes: after an UPDATE
  // of 3 rows, a CREATE TABLE run here still reports 3.
  return Outcome{sqlite3_changes64(db_), sqlite3_last_insert_rowid(db_)};
}

Status Connection::execute_script(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a view does not promise.
  const std::string text(sql);
  // Stops at the first failing statement; those before it keep their effect, and a transaction the
  // script began may still be open.
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  end_deletion_if_done();  // a COMMIT or ROLLBACK, or a deletion of the script's own
  if (rc != SQLITE_OK) return database_error(db_, rc);
  return {};
}

}  // namespace brevane::db
