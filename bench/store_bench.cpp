// Store figures: the insert rate of the ingestion statements and the page-query times at 1,000,000
// records, each next to the same SQL run directly through sqlite3 in the same process (the physical
// limit of this machine). Usage: store_bench [records-for-insert-rate] [records-for-queries]
#include <sqlite3.h>
#include <stdlib.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "db/transaction.hpp"
#include "queries/init.hpp"
#include "queries/logs.hpp"
#include "services/logs.hpp"

namespace {

using namespace brevane;
using bench::Clock;
using bench::ScratchDir;
using bench::seconds_since;

// The thirteen placeholders are bound by position twice, in the value array of
// insert_through_layer and in the numbered binds of RawInsert::batch. A column change has to reach
// both, or the two paths stop doing the same work.
constexpr auto kInsertLog =
    "INSERT INTO logs (project_id, bucket_id, level, message, context, tags, timestamp, trace_id, user_id, "
    "session_id, env, app_name, app_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// OR IGNORE skips a row that would break a uniqueness rule and yields no new rowid for it, so the
// tag's id is read back with kSelectTag.
constexpr auto kInsertTag = "INSERT OR IGNORE INTO tags (project_id, key, value) VALUES (?, ?, ?)";
constexpr auto kSelectTag = "SELECT id FROM tags WHERE project_id = ? AND key = ? AND value = ?";
constexpr auto kInsertMap = "INSERT OR IGNORE INTO log_tag_map (log_id, tag_id) VALUES (?, ?)";
// Records per transaction on both paths. The last batch takes what is left: 250 records go in as
// 100, 100 and 50.
constexpr int kBatch = 100;
constexpr std::array<const char*, 3> kLevels = {"info", "warn", "error"};
constexpr std::array<const char*, 3> kRegions = {"eu", "us", "ap"};

constexpr std::string_view kScratchPrefix = "brevane-bench";

// Creates the database and seeds the project and the buckets that the later log inserts refer to.
// Text from the initialiser goes to a local stream and stays out of the printed figures; a failure
// is thrown.
std::shared_ptr<db::Pool> open_store(const ScratchDir& dir) {
  std::ostringstream quiet;
  auto pool = queries::init::init_database_in(dir.path(), quiet);
  if (!pool.ok()) throw std::runtime_error(pool.error().text);
  auto seeded = (*pool)->run([](db::Connection& c) -> Status {
    return c.execute_script(
        "INSERT INTO projects (id, name) VALUES ('bench', 'bench');"
        "INSERT INTO buckets (id, project_id, name) VALUES ('bench:api', 'bench', 'api'), ('bench:web', "
        "'bench', "
        "'web'), ('bench:worker', 'bench', 'worker');");
  });
  if (!seeded.ok()) throw std::runtime_error(seeded.error().text);
  return *pool;
}

struct Record {
  std::string bucket_id, level, message, context, tags, trace_id;
  std::int64_t timestamp;
  std::string region;
};

// The record depends on i alone, so both paths insert identical rows. For i = 4 the bucket is
// bench:web, the level warn, the region us, the message "request handled in 4 ms" and the
// timestamp 1700000000004. Level and region share the index i % 3 and so move together.
Record make_record(std::int64_t i) {
  const char* region = kRegions[static_cast<std::size_t>(i % 3)];
  return Record{fmt::format("bench:{}", i % 2 ? "api" : "web"),
                kLevels[static_cast<std::size_t>(i % 3)],
                fmt::format("request handled in {} ms", i % 500),
                fmt::format(R"({{"n":{},"path":"/v1/items"}})", i),
                fmt::format(R"({{"region":"{}"}})", region),
                fmt::format("trace-{}", i),
                1700000000000 + i,
                region};
}

// One batch of the ingestion statements through the SQL access layer, in one transaction; seconds taken.
double insert_through_layer(db::Pool& pool, int first, int records) {
  // The clock starts before the pool is asked for a connection and is read after the commit, so
  // both costs count towards the layer.
  const auto start = Clock::now();
  auto done = pool.run([&](db::Connection& c) -> Status {
    BREVANE_TRY_ASSIGN(auto tx, db::Transaction::begin(c, db::Transaction::Mode::immediate));
    for (int i = first; i < std::min(records, first + kBatch); ++i) {
      const Record r = make_record(i);
      // The values follow the column order of kInsertLog; the two nulls are user_id and
      // session_id.
      const std::array<db::Value, 13> log = {"bench", r.bucket_id, r.level,    r.message,  r.context,
                                             r.tags,  r.timestamp, r.trace_id, db::Null{}, db::Null{},
                                             "prod",  "bench-app", "1.0.0"};
      BREVANE_TRY_ASSIGN(const auto inserted, c.execute(kInsertLog, log));
      const std::array<std::pair<std::string, std::string>, 2> pairs = {
          std::pair<std::string, std::string>{"region", r.region}, {"log_level", r.level}};
      for (const auto& [key, value] : pairs) {
        const std::array<db::Value, 3> tag = {"bench", key, value};
        BREVANE_TRY(c.execute(kInsertTag, tag));
        BREVANE_TRY_ASSIGN(auto id, c.fetch_optional<std::int64_t>(
                                        kSelectTag, tag, [](const db::Row& row) { return row.i64(0); }));
        // The log's rowid comes from the stored result of its own insert, because the tag inserts
        // in between can move the connection's last rowid.
        const std::array<db::Value, 2> map = {inserted.last_insert_rowid, id.value_or(0)};
        BREVANE_TRY(c.execute(kInsertMap, map));
      }
    }
    return tx.commit();
  });
  if (!done.ok()) throw std::runtime_error(done.error().text);
  return seconds_since(start);
}

// A plain connection to a database that open_store has already created. It owns the handle, hence
// no copying: two owners would close it twice.
struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const std::filesystem::path& file) {
    // Without SQLITE_OPEN_CREATE a wrong path is an error here instead of a new, empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open the database");
    }
    // foreign_keys and synchronous are settings of a connection, not of the file, so this one has
    // to set them itself.
    exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    // Waits up to five seconds for a lock held by another connection, such as one of the pool's on
    // the same file, before giving up with a busy error.
    sqlite3_busy_timeout(db, 5000);
  }
  ~RawDb() { sqlite3_close_v2(db); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  void exec(const char* sql) const {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  // The length is passed explicitly, so the view needs no terminating zero. The caller owns the
  // statement and must finalize it.
  [[nodiscard]] sqlite3_stmt* prepare(std::string_view sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
    return stmt;
  }
};

// SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so v must stay alive
// and unchanged until the statement has run. A temporary passed here would leave a dangling
// pointer.
void bind_text(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// For statements that return no rows. The reset makes the statement ready for new binds; SQLite
// refuses to bind to one that has been stepped and not reset.
void step_done(sqlite3_stmt* s) {
  if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error("step failed");
  sqlite3_reset(s);
}

// The same statements straight through sqlite3: prepared once, bound without copies.
struct RawInsert {
  // Must stay the first member: members are initialised in declaration order, and the four prepare
  // calls below use it.
  const RawDb& raw;
  sqlite3_stmt* log = raw.prepare(kInsertLog);
  sqlite3_stmt* tag = raw.prepare(kInsertTag);
  sqlite3_stmt* select = raw.prepare(kSelectTag);
  sqlite3_stmt* map = raw.prepare(kInsertMap);
  explicit RawInsert(const RawDb& db) : raw(db) {}
  ~RawInsert() {
    for (sqlite3_stmt* s : {log, tag, select, map})
      sqlite3_finalize(s);
  }
  RawInsert(const RawInsert&) = delete;
  RawInsert& operator=(const RawInsert&) = delete;
  double batch(int first, int records) const;
};

// Mirrors insert_through_layer step by step, with the same records, batch limits and locking mode,
// and with record building inside the timed span as well. The strings bound without copies live in
// project, r and pairs, which outlast the steps that read them.
double RawInsert::batch(int first, int records) const {
  const std::string project = "bench";
  const auto start = Clock::now();
  raw.exec("BEGIN IMMEDIATE");
  for (int i = first; i < std::min(records, first + kBatch); ++i) {
    const Record r = make_record(i);
    bind_text(log, 1, project);
    bind_text(log, 2, r.bucket_id);
    bind_text(log, 3, r.level);
    bind_text(log, 4, r.message);
    bind_text(log, 5, r.context);
    bind_text(log, 6, r.tags);
    sqlite3_bind_int64(log, 7, r.timestamp);
    bind_text(log, 8, r.trace_id);
    sqlite3_bind_null(log, 9);
    sqlite3_bind_null(log, 10);
    sqlite3_bind_text(log, 11, "prod", -1, SQLITE_STATIC);
    sqlite3_bind_text(log, 12, "bench-app", -1, SQLITE_STATIC);
    sqlite3_bind_text(log, 13, "1.0.0", -1, SQLITE_STATIC);
    step_done(log);
    // Read before the tag inserts, which can change the connection's last rowid.
    const sqlite3_int64 log_id = sqlite3_last_insert_rowid(raw.db);
    const std::array<std::pair<std::string, std::string>, 2> pairs = {
        std::pair<std::string, std::string>{"region", r.region}, {"log_level", r.level}};
    for (const auto& [key, value] : pairs) {
      // Both statements take project, key and value in the same positions, so one loop binds the
      // pair of them.
      for (sqlite3_stmt* s : {tag, select}) {
        bind_text(s, 1, project);
        bind_text(s, 2, key);
        bind_text(s, 3, value);
      }
      // Inserting first means the select finds the tag whether it is new or was already there; no
      // row at this point is an error.
      step_done(tag);
      if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("tag row missing");
      // The column has to be read before the reset, which ends access to the current row.
      const sqlite3_int64 tag_id = sqlite3_column_int64(select, 0);
      sqlite3_reset(select);
      sqlite3_bind_int64(map, 1, log_id);
      sqlite3_bind_int64(map, 2, tag_id);
      step_done(map);
    }
  }
  raw.exec("COMMIT");
  return seconds_since(start);
}

// Fills the store up to `total` records in a few set-based statements (not a figure, only the setting).
void bulk_fill(const RawDb& raw, std::int64_t from, std::int64_t total) {
  // Inserts i = {0} to {1} inclusive, then links the new rows to their tags. Rows with id > {2}
  // are the new ones, provided the earlier ids run from 1 to `from`. The first row is produced
  // before the bound is tested, so `from` should not exceed `total`. Of 100 bulk rows 90 are info,
  // 8 warn and 2 error. The region join compares the whole tags text, so it must keep the exact
  // JSON spelling of the insert. Doubled braces are literal braces for fmt.
  const auto sql = fmt::format(
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT {0} UNION ALL SELECT i + 1 FROM n WHERE i < {1}) "
      "INSERT INTO logs (project_id, bucket_id, level, message, context, tags, timestamp, trace_id, env, "
      "app_name, "
      "app_version) SELECT 'bench', CASE i % 2 WHEN 1 THEN 'bench:api' ELSE 'bench:web' END, "
      "CASE WHEN i % 100 < 90 THEN 'info' WHEN i % 100 < 98 THEN 'warn' ELSE 'error' END, "
      "CASE WHEN i % 100000 = 7 THEN 'checksum mismatch in block ' || i ELSE 'request handled in ' || (i % "
      "500) || "
      "' ms' END, '{{\"n\":' || i || ',\"path\":\"/v1/items\"}}', "
      "'{{\"region\":\"' || CASE i % 3 WHEN 0 THEN 'eu' WHEN 1 THEN 'us' ELSE 'ap' END || '\"}}', "
      "1700000000000 + i, 'trace-' || i, 'prod', 'bench-app', '1.0.0' FROM n;"
      "INSERT OR IGNORE INTO tags (project_id, key, value) VALUES ('bench', 'log_level', 'info'), "
      "('bench', 'log_level', 'warn'), ('bench', 'log_level', 'error'), ('bench', 'region', 'eu'), "
      "('bench', 'region', 'us'), ('bench', 'region', 'ap');"
      "INSERT OR IGNORE INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = l.project_id AND t.key = 'log_level' AND t.value = l.level WHERE l.id > {2};"
      "INSERT OR IGNORE INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = l.project_id AND t.key = 'region' AND l.tags = '{{\"region\":\"' || t.value || '\"}}' "
      "WHERE l.id > {2};"
      "COMMIT;",
      from, total, from);
  raw.exec(sql.c_str());
}

// Taking the middle time keeps a slow first run from shifting the figure. With an even count the
// upper of the two middle values is used: 50 runs give index 25, 3 runs give index 1. runs must be
// at least 1.
double median_ms(int runs, const std::function<void()>& fn) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    times.push_back(seconds_since(start) * 1000.0);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

volatile std::size_t g_sink = 0;  // keeps the column reads from being optimised away

// The statement built by the shared builder, run straight through sqlite3, every column read.
std::size_t run_raw(const RawDb& raw, const db::SqlBuilder& sql) {
  // Prepared and finalized on each call, so the measured time includes compiling the SQL.
  sqlite3_stmt* s = raw.prepare(sql.sql());
  int index = 1;
  for (const auto& v : sql.binds()) {
    // A value of another type stays unbound, which SQLite treats as NULL; the index still
    // advances, so later binds keep their positions.
    if (const auto* i = std::get_if<std::int64_t>(&v)) sqlite3_bind_int64(s, index, *i);
    if (const auto* t = std::get_if<std::string>(&v)) bind_text(s, index, *t);
    ++index;
  }
  std::size_t rows = 0, bytes = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < 14; ++c)
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(s, c));
  }
  sqlite3_finalize(s);
  // The byte total takes part in the result, so the column reads have a use. An empty result
  // therefore gives 1, and the value is not an exact row count.
  return rows + (bytes == 0 ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  // The second number is the size of the whole store, including the records of the insert test, so
  // it should be larger than the first.
  const int insert_records = argc > 1 ? std::atoi(argv[1]) : 50'000;
  const std::int64_t query_records = argc > 2 ? std::atoll(argv[2]) : 1'000'000;
  std::printf("SQLite %s\n", sqlite3_libversion());

  // Two directories give each path its own database file, so neither waits for the other's locks.
  // They are declared first and so outlive the connections opened in them.
  ScratchDir layer_dir(kScratchPrefix), raw_dir(kScratchPrefix);
  auto pool = open_store(layer_dir);
  (void)open_store(raw_dir);
  // The pool opened on raw_dir was dropped at once; it served to create and seed the file that
  // this connection now opens.
  RawDb raw_insert(raw_dir.path() / "brevane" / "brevane.db");

  // Batches alternate between the two paths, so that both meet the same machine state and file sizes.
  double layer_s = 0, raw_s = 0;
  // Declared after raw_insert and so destroyed before it: the statements are finalized before
  // their connection closes.
  const RawInsert raw_batches(raw_insert);
  for (int first = 0; first < insert_records; first += kBatch) {
    layer_s += insert_through_layer(*pool, first, insert_records);
    raw_s += raw_batches.batch(first, insert_records);
  }
  // Total records over summed batch times: 50,000 records in 2.5 s make 20,000 per second. A ratio
  // below 1 means the layer is slower than plain sqlite3.
  const double layer_rate = insert_records / layer_s;
  const double raw_rate = insert_records / raw_s;
  std::printf("\nIngestion statements (log row + 2 tag pairs, %d records per transaction), %d records:\n",
              kBatch, insert_records);
  std::printf("  %-34s %10.0f records/s\n", "through the SQL access layer", layer_rate);
  std::printf("  %-34s %10.0f records/s  (ratio %.2f)\n", "sqlite3 directly", raw_rate, layer_rate / raw_rate);

  // Opens the layer's database, so the fill continues after the records the insert test left
  // there.
  RawDb raw(layer_dir.path() / "brevane" / "brevane.db");
  const auto fill_start = Clock::now();
  // Records are numbered from 0, so a store of 1,000,000 ends at 999,999.
  bulk_fill(raw, insert_records, query_records - 1);
  // Gathers the planner's statistics after the fill, so they describe the final table sizes. Its
  // time is part of the printed fill time.
  raw.exec("ANALYZE");
  std::printf("\nFilled to %lld records in %.1f s\n", static_cast<long long>(query_records),
              seconds_since(fill_start));

  struct Query {
    const char* name;
    models::LogsQuery q;
    int runs;
  };
  // By default "checksum mismatch" occurs in nine rows, i = 100007 to 900007 in steps of 100,000.
  // "handled in 4" occurs where i % 500 is 4, 40 to 49 or 400 to 499, which is 111 of 500 values.
  const std::vector<Query> queries = {
      {"newest page (50)", {.project_id = "bench"}, 50},
      {"rare message search", {.project_id = "bench", .search = "checksum mismatch"}, 3},
      {"common message search", {.project_id = "bench", .search = "handled in 4"}, 50},
      {"level filter (error, 2%)", {.project_id = "bench", .level = "error"}, 20},
      {"one tag filter (region eu)",
       {.project_id = "bench", .tags = models::StringListMap{{"region", {"eu"}}}},
       5},
      {"beforeId in the middle", {.project_id = "bench", .before_id = query_records / 2}, 50},
  };
  std::printf("\nPage queries at %lld records (median ms; rows returned):\n",
              static_cast<long long>(query_records));
  std::printf("  %-28s %10s %10s %7s %6s\n", "query", "service", "sqlite3", "ratio", "rows");
  for (const auto& query : queries) {
    std::size_t rows = 0;
    // This time includes getting a connection from the pool and building the page object.
    const double service_ms = median_ms(query.runs, [&] {
      auto page = pool->run([&](db::Connection& c) { return services::logs::query_filtered(c, query.q); });
      if (!page.ok()) throw std::runtime_error(page.error().text);
      rows = page->logs.size();
    });
    // Built once outside the timed function, so the sqlite3 figure holds no cost for assembling
    // the SQL.
    const auto sql = queries::logs::query_logs_filtered(query.q);
    const double raw_ms = median_ms(query.runs, [&] { (void)run_raw(raw, sql); });
    std::printf("  %-28s %10.3f %10.3f %7.2f %6zu\n", query.name, service_ms, raw_ms, service_ms / raw_ms,
                rows);
  }

  // Typing into the filter page's search field: every edit that reaches the queries runs the page of 500
  // rows and the count with the text so far. Without a pause each key runs both; with the field waiting
  // for a pause in typing, a burst of keys runs them once, for the whole text.
  std::printf("\nTyping a search at %lld records (the interface's page of 500 and its count per edit):\n",
              static_cast<long long>(query_records));
  std::printf("  %-22s %6s %14s %14s %7s\n", "typed text", "keys", "each key (ms)", "one edit (ms)", "saved");
  // No generated message contains "timeout", so that text measures a search without hits.
  for (const std::string typed : {"timeout", "handled in 4", "checksum mismatch"}) {
    // Both statements are built before the clock starts, so an edit's time covers running the page
    // and the count.
    const auto edit_ms = [&](const std::string& text) {
      models::FilterConfig config{.message_search = text};
      const auto page =
          queries::logs::get_filtered({.project_id = "bench", .filter_config = config, .limit = 500});
      const auto count = queries::logs::count_filtered({.project_id = "bench", .filter_config = config});
      const auto start = Clock::now();
      (void)run_raw(raw, page);
      (void)run_raw(raw, count);
      return seconds_since(start) * 1000.0;
    };
    double every_key = 0;
    // Runs the prefixes as they would be typed: "timeout" gives t, ti, tim and so on, seven edits.
    // If each took 100 ms, one edit for the whole text would save 1 - 100/700, printed as 86%.
    for (std::size_t n = 1; n <= typed.size(); ++n)
      every_key += edit_ms(typed.substr(0, n));
    const double once = edit_ms(typed);
    std::printf("  %-22s %6zu %14.1f %14.1f %6.0f%%\n", typed.c_str(), typed.size(), every_key, once,
                100.0 * (1.0 - once / every_key));
  }
  return 0;
}
