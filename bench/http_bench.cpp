// HTTP service figures, each next to the physical limit measured in the same run:
//  1. ingestion end to end (K keep-alive clients posting batches of 100 realistic records until all are
//     stored) against the same statements run straight through sqlite3, one transaction per 100 records;
//  2. GET /api/logs at 1,000,000 records (newest page, message searches) against the same SQL run directly;
//  3. optionally (--steady) 5,000 records/s for 60 s: store lag and resident memory.
//  4. --overload, --hostile, --soak: read latency and visibility under 64 posting clients, the memory
//     peak of hostile sizes, the memory growth per record of a running program (see bench/README.md).
// Usage: http_bench [records=200000] [clients=4] [query-records=1000000] [--steady]
// The per-record console lines of the service go to standard output; figures go to standard error.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "batcher/batcher.hpp"
#include "bench_http.hpp"
#include "bench_support.hpp"
#include "doubles/http_service.hpp"
#include "queries/init.hpp"
#include "queries/logs.hpp"
#include "runtime/io_runtime.hpp"
#include "services/app_state.hpp"
#include "shell/app_handle.hpp"
#include "utils/allocator.hpp"

namespace {

using namespace brevane;
using bench::Clock;
using Client = bench::HttpClient;
using bench::ScratchDir;
using bench::seconds_since;
namespace bh = boost::beast::http;
using boost::asio::ip::tcp;

// Records per request body and per transaction of the direct run. The loops below work in whole
// batches, so a count of 150 produces 200 records.
constexpr int kBatch = 100;

constexpr std::string_view kScratchPrefix = "brevane-http-bench";

// Takes a copy because it sorts. With an even number of samples it returns the upper of the two
// middle ones, and with none it returns 0.
double median_ms(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Reads this process's resident memory from the Linux proc file. The line holds blanks, a number
// and a unit; stol skips the first and stops at the last. Without such a line the result is 0.
long rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A realistic record: a bucket of three, mostly info, a message of some 80 bytes, a small context,
// two tags, a trace id.
struct Sample {
  std::string bucket, level, message, context, region, route, trace;
  std::int64_t timestamp;
};

// The record depends on the index alone, so the direct run and the service get the same data. The
// error test comes first: index 300 divides by both 50 and 12 and is an error, while 12 is a
// warning. Bucket and region both follow i % 3, so api goes with eu, web with us and worker with
// ap.
Sample sample(std::int64_t i) {
  static const char* buckets[] = {"api", "web", "worker"};
  const char* level = i % 50 == 0 ? "error" : (i % 12 == 0 ? "warn" : "info");
  static const char* regions[] = {"eu", "us", "ap"};
  return Sample{buckets[i % 3],
                level,
                fmt::format("request {} handled in {} ms for user {} with status {}", i, i % 997, i % 4099,
                            i % 50 == 0 ? 500 : 200),
                fmt::format(R"({{"attempt":{},"path":"/v1/items/{}","ok":{}}})", i % 3, i % 1000,
                            i % 50 == 0 ? "false" : "true"),
                regions[i % 3],
                fmt::format("/v1/items/{}", i % 20),
                fmt::format("{:016x}", static_cast<std::uint64_t>(i) * 2654435761u),
                1765000000000 + i};
}

// Writes the JSON by hand, which works because the sample values hold no quotes or backslashes
// that need escaping. The context is JSON already and goes in without quotes. The project name is
// pasted in as it is, so it must not need escaping either.
std::string batch_body(const std::string& project, std::int64_t first) {
  std::string out = R"({"projectId":")" + project + R"(","logs":[)";
  for (std::int64_t i = first; i < first + kBatch; ++i) {
    const Sample s = sample(i);
    if (i > first) out += ',';
    out += fmt::format(
        R"({{"bucket":"{}","level":"{}","message":"{}","timestamp":{},"context":{},"tags":{{"region":"{}","route":"{}"}},"traceId":"{}","env":"production","appName":"shop","appVersion":"1.4.2"}})",
        s.bucket, s.level, s.message, s.timestamp, s.context, s.region, s.route, s.trace);
  }
  return out + "]}";
}

// ---------------------------------------------------------------------------------------------------
// The physical limit: the ingestion's statements straight through sqlite3.

struct Raw {
  sqlite3* db = nullptr;
  // Opens the file that the store's initialisation has already created with its tables. In WAL
  // mode, synchronous=NORMAL spares a sync to disk at each commit, which weighs heavily on the
  // rate, and the busy timeout lets a statement wait up to 5 s for a lock.
  explicit Raw(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db);
    exec(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA "
        "busy_timeout=5000;");
  }
  // The v2 close accepts statements that are still open, as happens when an exception skips their
  // finalising, and puts off the actual close until they are gone.
  ~Raw() { sqlite3_close_v2(db); }
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message belongs to SQLite, so it is copied before it is freed and thrown.
      std::string text = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(text);
    }
  }
  // The flag tells SQLite that the statement will be kept and reused many times. The caller owns
  // it and has to finalise it.
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
    return s;
  }
};

void bind_text(sqlite3_stmt* s, int i, const std::string& v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass temporaries, such as
  // a literal turned into a string for the call.
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}
// Runs a statement that gives at most one row of interest and makes it ready for the next use.
// Clearing the bindings means that a parameter left out next time is NULL and not the previous
// value. The columns can't be read afterwards, just the result code.
int step_reset(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

// Opening the pool creates the tables; the records then go through a separate connection.
// Preparing the statements and adding the project come before the clock starts, so the rate covers
// the batches and their commits.
double raw_rate(const std::filesystem::path& data_dir, std::int64_t records) {
  std::ostringstream quiet;
  auto pool = queries::init::init_database_in(data_dir, quiet);
  if (!pool.ok()) throw std::runtime_error(pool.error().text);
  Raw raw(data_dir / "brevane" / "brevane.db");
  raw.exec("INSERT INTO projects (id, workspace_id, name) VALUES ('shop', 'default', 'shop')");
  sqlite3_stmt* project = raw.prepare("SELECT 1 FROM projects WHERE id = ?");
  sqlite3_stmt* bucket = raw.prepare("SELECT 1 FROM buckets WHERE id = ?");
  sqlite3_stmt* add_bucket = raw.prepare("INSERT INTO buckets (id, project_id, name) VALUES (?, ?, ?)");
  sqlite3_stmt* log = raw.prepare(
      "INSERT INTO logs (project_id, bucket_id, level, message, context, tags, timestamp, trace_id, user_id, "
      "session_id, env, app_name, app_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  sqlite3_stmt* tag = raw.prepare("INSERT OR IGNORE INTO tags (project_id, key, value) VALUES (?, ?, ?)");
  sqlite3_stmt* tag_id = raw.prepare("SELECT id FROM tags WHERE project_id = ? AND key = ? AND value = ?");
  sqlite3_stmt* link = raw.prepare("INSERT OR IGNORE INTO log_tag_map (log_id, tag_id) VALUES (?, ?)");
  const std::string pid = "shop";
  const auto start = Clock::now();
  for (std::int64_t first = 0; first < records; first += kBatch) {
    // IMMEDIATE takes the write lock at the start, so the transaction doesn't have to turn from
    // reader to writer halfway.
    raw.exec("BEGIN IMMEDIATE");
    bind_text(project, 1, pid);
    // The answer is not used: the look-up is run for its cost, once per batch.
    step_reset(project);
    for (std::int64_t i = first; i < first + kBatch; ++i) {
      const Sample s = sample(i);
      const std::string bucket_id = pid + ":" + s.bucket;
      bind_text(bucket, 1, bucket_id);
      // A row means that the bucket exists. Just the first three records of an empty store miss
      // and add theirs; later ones pay for the look-up alone.
      if (step_reset(bucket) != SQLITE_ROW) {
        bind_text(add_bucket, 1, bucket_id);
        bind_text(add_bucket, 2, pid);
        bind_text(add_bucket, 3, s.bucket);
        step_reset(add_bucket);
      }
      const std::string tags = fmt::format(R"({{"region":"{}","route":"{}"}})", s.region, s.route);
      bind_text(log, 1, pid);
      bind_text(log, 2, bucket_id);
      bind_text(log, 3, s.level);
      bind_text(log, 4, s.message);
      bind_text(log, 5, s.context);
      bind_text(log, 6, tags);
      sqlite3_bind_int64(log, 7, s.timestamp);
      bind_text(log, 8, s.trace);
      // Parameters 9 and 10, the user and session ids, are skipped and stay NULL because
      // step_reset cleared the bindings.
      bind_text(log, 11, "production");
      bind_text(log, 12, "shop");
      bind_text(log, 13, "1.4.2");
      step_reset(log);
      // Must be read before the tags are written, since a newly inserted tag would replace the
      // last row id of the connection.
      const std::int64_t row = sqlite3_last_insert_rowid(raw.db);
      const std::pair<const char*, std::string> pairs[] = {
          {"log_level", s.level}, {"region", s.region}, {"route", s.route}};
      for (const auto& [key, value] : pairs) {
        // Both statements take the same three parameters in the same order, so one loop binds
        // them. Both have been reset by then, without which SQLite refuses to bind.
        for (sqlite3_stmt* st : {tag, tag_id}) {
          bind_text(st, 1, pid);
          bind_text(st, 2, key);
          bind_text(st, 3, value);
        }
        step_reset(tag);
        // The insert ignores a tag that exists and then gives no new row id, so the id is looked
        // up. A plain step is used here because the column has to be read before the reset.
        sqlite3_step(tag_id);
        const std::int64_t id = sqlite3_column_int64(tag_id, 0);
        sqlite3_reset(tag_id);
        sqlite3_bind_int64(link, 1, row);
        sqlite3_bind_int64(link, 2, id);
        step_reset(link);
      }
    }
    raw.exec("COMMIT");
  }
  const double rate = static_cast<double>(records) / seconds_since(start);
  for (sqlite3_stmt* s : {project, bucket, add_bucket, log, tag, tag_id, link})
    sqlite3_finalize(s);
  return rate;
}

// ---------------------------------------------------------------------------------------------------
// The service.

struct Running {
  // The service is declared after the pool and so is destroyed first, while this handle still
  // keeps the pool.
  std::shared_ptr<db::Pool> pool;
  bench::BenchService http;
};

// Opens or creates the store in the folder and starts the service on it. A folder filled
// beforehand keeps its records, which the query figures rely on.
Running start_service(const std::filesystem::path& data_dir) {
  std::ostringstream quiet;
  auto pool = queries::init::init_database_in(data_dir, quiet);
  if (!pool.ok()) throw std::runtime_error(pool.error().text);
  Running r;
  r.pool = *pool;
  r.http = bench::start_http_service(r.pool);
  return r;
}

// Takes the highest id for the number of logs, which avoids counting the table. That holds as long
// as ids run from 1 without gaps, in a store where logs are added and not deleted. On an empty
// table max gives one row with NULL, hence the test for 0. A failed read gives -1, which a waiting
// loop takes as not there yet.
std::int64_t stored(db::Pool& pool) {
  auto n = pool.run([](db::Connection& c) -> Result<std::int64_t> {
    BREVANE_TRY_ASSIGN(auto v, c.fetch_optional<std::int64_t>("SELECT max(id) FROM logs", {},
                                                              [](const db::Row& row) -> Result<std::int64_t> {
                                                                if (row.is_null(0)) return std::int64_t{0};
                                                                return row.i64(0);
                                                              }));
    return v.value_or(0);
  });
  return n.ok() ? *n : -1;
}

struct EndToEnd {
  double rate;
  double p50_ms;
  double p99_ms;
};

// Measures from the first request until the last record can be read from the store. The bodies are
// built before the clock starts, so making the JSON doesn't count against the service.
EndToEnd end_to_end(const std::filesystem::path& data_dir, std::int64_t records, int clients) {
  Running r = start_service(data_dir);
  std::vector<std::string> bodies;
  for (std::int64_t first = 0; first < records; first += kBatch)
    bodies.push_back(batch_body("shop", first));
  // Clients take the next body from a shared counter, so each body is sent once and a fast client
  // sends more. At the end each client draws one index past the last and stops.
  std::atomic<std::size_t> next{0};
  // Each thread appends to its own list, so no lock is needed; the lists are merged after the
  // join.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int k = 0; k < clients; ++k) {
    threads.emplace_back([&, k] {
      Client client(r.http.service->port());
      for (std::size_t i; (i = next.fetch_add(1)) < bodies.size();) {
        const auto t0 = Clock::now();
        auto [status, body] = client.send(bh::verb::post, "/logs", bodies[i]);
        latencies[static_cast<std::size_t>(k)].push_back(seconds_since(t0) * 1000);
        if (status != 200) throw std::runtime_error("POST /logs answered " + std::to_string(status));
      }
    });
  }
  for (auto& t : threads)
    t.join();
  // Answers may come before the records are stored, so the clock runs on until the store has them
  // all. Polling adds up to about 2 ms, little against a run of seconds.
  while (stored(*r.pool) < records)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const double elapsed = seconds_since(start);
  std::vector<double> all;
  for (auto& l : latencies)
    all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  // With 200,000 records there are 2,000 latencies, and the figures are those at index 1,000 and
  // 1,980.
  return {static_cast<double>(records) / elapsed, all[all.size() / 2], all[all.size() * 99 / 100]};
}

// ---------------------------------------------------------------------------------------------------
// Queries at a million records.

void fill_for_queries(const std::filesystem::path& data_dir, std::int64_t records) {
  // Fills the store directly, since it is the reading that gets measured. The tag tables stay
  // empty, so a query added here that filters through them would find nothing.
  std::ostringstream quiet;
  auto pool = queries::init::init_database_in(data_dir, quiet);
  if (!pool.ok()) throw std::runtime_error(pool.error().text);
  Raw raw(data_dir / "brevane" / "brevane.db");
  raw.exec(
      "INSERT INTO projects (id, workspace_id, name) VALUES ('shop', 'default', 'shop');"
      "INSERT INTO buckets (id, project_id, name) VALUES ('shop:api','shop','api'),('shop:web','shop','web'),"
      "('shop:worker','shop','worker');");
  sqlite3_stmt* log = raw.prepare(
      "INSERT INTO logs (project_id, bucket_id, level, message, context, tags, timestamp, trace_id, env, "
      "app_name, "
      "app_version) VALUES ('shop', ?, ?, ?, ?, ?, ?, ?, 'production', 'shop', '1.4.2')");
  // One transaction for the whole fill saves a commit per batch or row.
  raw.exec("BEGIN");
  for (std::int64_t i = 0; i < records; ++i) {
    const Sample s = sample(i);
    bind_text(log, 1, "shop:" + s.bucket);
    bind_text(log, 2, s.level);
    // Plants the rare message at indexes 7, 111,118 and so on up to 888,895, which makes 9 in a
    // million records. Another record count changes that number, and the label of the rare search
    // states 9.
    bind_text(log, 3, i % 111111 == 7 ? "checksum mismatch in block " + std::to_string(i) : s.message);
    bind_text(log, 4, s.context);
    bind_text(log, 5, fmt::format(R"({{"region":"{}","route":"{}"}})", s.region, s.route));
    sqlite3_bind_int64(log, 6, s.timestamp);
    bind_text(log, 7, s.trace);
    step_reset(log);
  }
  // ANALYZE gathers the statistics that SQLite's planner uses to choose indexes, so it runs after
  // the rows are in.
  raw.exec("COMMIT; ANALYZE;");
  sqlite3_finalize(log);
}

// The statement that the endpoint runs, run straight through sqlite3, every column read.
double direct_ms(Raw& raw, const std::string& query_string) {
  // Builds the query from the same text that the endpoint gets, before its spaces are encoded.
  // Just a search term is understood; an empty text asks for the newest page.
  models::LogsQuery q;
  q.project_id = "shop";
  if (query_string.find("search=") != std::string::npos)
    q.search = query_string.substr(query_string.find('=') + 1);
  const auto sql = queries::logs::query_logs_filtered(q);
  sqlite3_stmt* st = raw.prepare(sql.sql().c_str());
  // Building and preparing the statement come before the clock, so the direct figure covers
  // binding, stepping and reading.
  const auto t0 = Clock::now();
  int i = 1;
  // SQLite numbers parameters from 1. The index moves on for each value whatever its type, so the
  // later ones keep their places.
  for (const auto& v : sql.binds()) {
    if (const auto* s = std::get_if<std::string>(&v)) bind_text(st, i, *s);
    if (const auto* n = std::get_if<std::int64_t>(&v)) sqlite3_bind_int64(st, i, *n);
    ++i;
  }
  // Stepping alone would not fetch the values, so each column is read as text and the result
  // dropped.
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      (void)sqlite3_column_text(st, c);
  }
  const double ms = seconds_since(t0) * 1000;
  sqlite3_finalize(st);
  return ms;
}

// Fills first and then starts the service on the same folder, with a second connection beside it
// for the direct runs.
void query_figures(const std::filesystem::path& data_dir, std::int64_t records) {
  const auto fill_start = Clock::now();
  fill_for_queries(data_dir, records);
  std::cerr << fmt::format("filled {} records in {:.1f} s\n", records, seconds_since(fill_start));
  Running r = start_service(data_dir);
  Raw raw(data_dir / "brevane" / "brevane.db");
  Client client(r.http.service->port());
  // The search text serves twice, encoded in the request and plain in the direct run. Rarer and
  // slower searches get fewer runs.
  struct Query {
    const char* name;
    std::string target_query;  // after projectId=shop
    int runs;
  };
  std::cerr << "| GET /api/logs at " << records
            << " records (median ms) | endpoint | same SQL directly | ratio |\n"
            << "|---|---|---|---|\n";
  for (const auto& [name, extra, runs] :
       std::vector<Query>{{"newest page (50)", "", 200},
                          {"common search (`handled in 4`)", "search=handled in 4", 50},
                          {"rare search (`checksum mismatch`, 9 matches)", "search=checksum mismatch", 9}}) {
    std::string target = "/api/logs?projectId=shop";
    if (!extra.empty()) {
      std::string encoded = extra;
      // A space may not stand in a request target; in a query string a plus sign means one.
      std::replace(encoded.begin(), encoded.end(), ' ', '+');
      target += "&" + encoded;
    }
    std::vector<double> endpoint, direct;
    // Endpoint and direct run take turns, so a change in the machine's load falls on both. The
    // endpoint goes first in each pair.
    for (int i = 0; i < runs; ++i) {
      const auto t0 = Clock::now();
      auto [status, body] = client.send(bh::verb::get, target);
      endpoint.push_back(seconds_since(t0) * 1000);
      if (status != 200) throw std::runtime_error("GET answered " + std::to_string(status));
      direct.push_back(direct_ms(raw, extra));
    }
    const double e = median_ms(endpoint);
    const double d = median_ms(direct);
    // A ratio of 1.25 means that the endpoint takes a quarter longer than its SQL alone.
    std::cerr << fmt::format("| {} | {:.2f} | {:.2f} | {:.2f} |\n", name, e, d, e / d);
  }
}

// ---------------------------------------------------------------------------------------------------

void steady(const std::filesystem::path& data_dir) {
  // Posts at a fixed rate from one client and looks at backlog and memory once a second, after
  // that second's last batch.
  Running r = start_service(data_dir);
  Client client(r.http.service->port());
  constexpr int kPerSecond = 5000;
  constexpr int kSeconds = 60;
  const long rss_start = rss_kib();
  double max_lag = 0;
  long rss_max = rss_start;
  std::int64_t posted = 0;
  const auto start = Clock::now();
  for (int second = 0; second < kSeconds; ++second) {
    for (int b = 0; b < kPerSecond / kBatch; ++b) {
      // At 50 batches a second they are due 20 ms apart: batch 25 of second 3 at 3.5 s. The due
      // times count from the start and not from the last batch, so a delay doesn't add up; a late
      // batch goes out at once and the next ones catch up.
      const auto due = start + std::chrono::microseconds(static_cast<std::int64_t>(
                                   (second + static_cast<double>(b) / (kPerSecond / kBatch)) * 1e6));
      std::this_thread::sleep_until(due);
      client.send(bh::verb::post, "/logs", batch_body("shop", posted));
      posted += kBatch;
    }
    // Expresses the backlog as time: 500 records posted but not stored are 0.1 s at this rate.
    const double lag = static_cast<double>(posted - stored(*r.pool)) / kPerSecond;
    max_lag = std::max(max_lag, lag);
    rss_max = std::max(rss_max, rss_kib());
  }
  std::cerr << fmt::format(
      "steady {} records/s for {} s: max store lag {:.3f} s, RSS {} MiB at start, {} MiB max, "
      "{} MiB at end\n",
      kPerSecond, kSeconds, max_lag, rss_start / 1024, rss_max / 1024, rss_kib() / 1024);
}

// Sorts its own copy. With 20 samples, 0.5 reads index 10; the bound keeps p = 1 on the last
// sample, and an empty list gives 0.
double percentile_ms(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * p))];
}

// Like rss_kib, but for a chosen file and field. The colon is part of the key, so a field whose
// name merely begins alike doesn't match. If the process is gone, the file can't be read and the
// result is 0.
long status_kib(const std::string& file, const char* field) {
  std::ifstream status(file);
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

// A JSON-RPC call of the query_logs tool. The project name goes in unescaped.
std::string mcp_query(const std::string& project) {
  return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"query_logs","arguments":{"projectId":")" +
         project + R"("}}})";
}

// 64 clients post batches of 100 as fast as they can for `seconds`; meanwhile one reader times GET
// /api/logs and MCP query_logs, and a prober posts one record and times until GET /api/logs shows it.
void overload(const std::filesystem::path& data_dir, int clients, int seconds) {
  Running r = start_service(data_dir);
  const std::uint16_t port = r.http.service->port();
  // Shared by all the threads below, which test it between requests, so each one finishes its
  // current request before it ends.
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> posted{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < clients; ++k) {
    threads.emplace_back([&, k] {
      Client client(port);
      for (std::int64_t n = 0; !stop; ++n) {
        // Each client numbers its records from its own multiple of 2^32, client 1 from
        // 4,294,967,296, so that no two clients send the same ones.
        const std::int64_t first = (static_cast<std::int64_t>(k) << 32) + n * kBatch;
        client.send(bh::verb::post, "/logs", batch_body("shop", first));
        posted += kBatch;
      }
    });
  }
  // The reader writes the first two lists and the prober the third; they are read here after both
  // have been joined, so no lock is needed.
  std::vector<double> get_ms, mcp_ms, visible_ms;
  std::thread reader([&] {
    Client client(port);
    while (!stop) {
      auto t0 = Clock::now();
      client.send(bh::verb::get, "/api/logs?projectId=shop");
      get_ms.push_back(seconds_since(t0) * 1000);
      t0 = Clock::now();
      client.send(bh::verb::post, "/mcp", mcp_query("shop"));
      mcp_ms.push_back(seconds_since(t0) * 1000);
      // The pause keeps the reader a light user beside the posting clients, so it measures their
      // load and not its own.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::thread prober([&] {
    Client client(port);
    for (int n = 0; !stop; ++n) {
      // Each probe has its own number and goes to a separate project, so the flood of other
      // records doesn't push it off the page.
      const std::string marker = fmt::format("probe {}", n);
      const std::string body = R"({"projectId":"probe","logs":[{"bucket":"b","level":"info","message":")" +
                               marker + R"(","timestamp":1}]})";
      client.send(bh::verb::post, "/logs", body);
      // The wait is timed from the answer, so the time of the POST itself is left out.
      const auto answered = Clock::now();
      while (!stop) {
        auto [status, page] = client.send(bh::verb::get, "/api/logs?projectId=probe&limit=1");
        // The closing quote belongs to the search: without it, probe 1 would also be found in
        // probe 12.
        if (page.find(marker + "\"") != std::string::npos) {
          visible_ms.push_back(seconds_since(answered) * 1000);
          break;
        }
        // Visibility is checked about every 5 ms plus the time of a request, which limits how fine
        // this figure can be.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  // Read before the clients are told to stop, so the rate covers the timed span and not what is
  // stored while they finish.
  const std::int64_t stored_at_end = stored(*r.pool);
  const double elapsed = seconds_since(start);
  stop = true;
  for (auto& t : threads)
    t.join();
  reader.join();
  prober.join();
  std::cerr << fmt::format(
      "overload, {} clients for {} s: stored {:.0f} records/s, backlog at the end {} records\n"
      "  GET /api/logs p50 {:.1f} ms, p95 {:.1f} ms ({} samples)\n"
      "  MCP query_logs p50 {:.1f} ms, p95 {:.1f} ms\n"
      "  record visible after its 200: p50 {:.1f} ms, p95 {:.1f} ms ({} probes)\n",
      clients, seconds, static_cast<double>(stored_at_end) / elapsed, posted.load() - stored_at_end,
      percentile_ms(get_ms, 0.5), percentile_ms(get_ms, 0.95), get_ms.size(), percentile_ms(mcp_ms, 0.5),
      percentile_ms(mcp_ms, 0.95), percentile_ms(visible_ms, 0.5), percentile_ms(visible_ms, 0.95),
      visible_ms.size());
}

// Hostile sizes at once: gzip bodies inflating to some 60 MiB of tiny records, 2 MiB bodies of tiny
// records, and many of them waiting; the process's peak resident memory is the figure.
void hostile(const std::filesystem::path& data_dir) {
  Running r = start_service(data_dir);
  const std::uint16_t port = r.http.service->port();
  const long rss_before = rss_kib();
  std::string tiny = R"({"projectId":"bomb","logs":[)";
  const std::string record = R"({"bucket":"b","level":"i","message":"m","timestamp":1})";
  // A record takes 54 bytes and its comma one more, so 60 MiB hold about 1.1 million of them. Many
  // tiny records cost a parser far more memory than the same bytes in a few large ones.
  while (tiny.size() < 60u * 1024 * 1024) {
    // Puts a comma before each record but the first, which follows the opening bracket.
    if (tiny.back() != '[') tiny += ',';
    tiny += record;
  }
  tiny += "]}";
  std::string bomb;
  {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
    // format, to match the Content-Encoding sent below.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size that the output can have, so a single call with Z_FINISH
    // completes the stream; the string is cut to its real length afterwards.
    bomb.resize(deflateBound(&zs, tiny.size()));
    zs.next_in = reinterpret_cast<Bytef*>(tiny.data());
    zs.avail_in = static_cast<uInt>(tiny.size());
    zs.next_out = reinterpret_cast<Bytef*>(bomb.data());
    zs.avail_out = static_cast<uInt>(bomb.size());
    deflate(&zs, Z_FINISH);
    bomb.resize(zs.total_out);
    deflateEnd(&zs);
  }
  tiny = std::string();
  std::string plain = R"({"projectId":"big","logs":[)";
  // Stopping 100 bytes short leaves room for the last record and the closing brackets, so the body
  // stays just under 2 MiB, with about 38,000 records.
  while (plain.size() < 2u * 1024 * 1024 - 100) {
    if (plain.back() != '[') plain += ',';
    plain += record;
  }
  plain += "]}";
  std::atomic<bool> done{false};
  // Written by the sampler alone while it runs and read after its join. The senders and their
  // copies of the bodies live in the same process, so the peak includes them too.
  long peak = rss_before;
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak, rss_kib());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::map<unsigned, int> answers;
  std::mutex answers_mutex;
  // Sends one body on a connection of its own and counts the status. A connection that is refused
  // or cut off throws, which is counted under 0, so that the thread ends normally and the failure
  // shows in the figures.
  auto post = [&](const std::string& body, bool gz) {
    try {
      boost::asio::io_context io;
      tcp::socket socket(io);
      socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
      bh::request<bh::string_body> req{bh::verb::post, "/logs", 11};
      req.set(bh::field::host, "127.0.0.1:" + std::to_string(port));
      if (gz) req.set(bh::field::content_encoding, "gzip");
      req.body() = body;
      req.prepare_payload();
      bh::write(socket, req);
      boost::beast::flat_buffer buffer;
      bh::response<bh::string_body> res;
      bh::read(socket, buffer, res);
      std::lock_guard lock(answers_mutex);
      ++answers[res.result_int()];
    } catch (const std::exception&) {
      std::lock_guard lock(answers_mutex);
      ++answers[0];
    }
  };
  const auto start = Clock::now();
  std::vector<std::thread> senders;
  for (int i = 0; i < 8; ++i)
    senders.emplace_back([&] { post(bomb, true); });
  for (int i = 0; i < 64; ++i)
    senders.emplace_back([&] { post(plain, false); });
  for (auto& t : senders)
    t.join();
  const double elapsed = seconds_since(start);
  // Set once the senders have been joined, so the sampler covers the whole burst.
  done = true;
  sampler.join();
  std::string counts;
  // The map is ordered by status, so failed connections come first: two of them and 70 answers of
  // 200 print as 2x0 70x200.
  for (const auto& [status, n] : answers)
    counts += fmt::format(" {}x{}", n, status);
  std::cerr << fmt::format(
      "hostile sizes (8 gzip bodies of {} KiB inflating to 60 MiB of tiny records, 64 plain bodies of 2 MiB): "
      "RSS {} MiB before, peak {} MiB; answers{}; {:.1f} s\n",
      bomb.size() / 1024, rss_before / 1024, peak / 1024, counts, elapsed);
}

// Posts `rate` records/s (batches of 100) to a running program on `port` for `seconds` and samples the
// resident memory of `pid`; after the first `warmup` seconds, the growth per stored record.
void soak(std::uint16_t port, int pid, int rate, int seconds, int warmup) {
  const std::string status_file = fmt::format("/proc/{}/status", pid);
  Client client(port);
  std::int64_t posted = 0;
  long rss_warm = 0;
  std::int64_t posted_warm = 0;
  const auto start = Clock::now();
  // Whole batches only: a rate of 3,050 posts 30 batches, which is 3,000 records a second.
  const int batches_per_second = rate / kBatch;
  for (int second = 0; second < seconds; ++second) {
    for (int b = 0; b < batches_per_second; ++b) {
      // Due times count from the start, as in the steady run, so the average rate holds after a
      // delay.
      const auto due = start + std::chrono::microseconds(static_cast<std::int64_t>(
                                   (second + static_cast<double>(b) / batches_per_second) * 1e6));
      std::this_thread::sleep_until(due);
      auto [status, body] = client.send(bh::verb::post, "/logs", batch_body("shop", posted));
      if (status != 200) throw std::runtime_error("POST /logs answered " + std::to_string(status));
      posted += kBatch;
    }
    // Marks the baseline at the end of the last warm-up second, when caches and pools have had
    // time to fill. The warm-up has to be at least 1 and no longer than the run for this to be
    // reached.
    if (second + 1 == warmup) {
      rss_warm = status_kib(status_file, "VmRSS");
      posted_warm = posted;
    }
    if ((second + 1) % 30 == 0)
      std::cerr << fmt::format("  {} s: RSS {} MiB\n", second + 1, status_kib(status_file, "VmRSS") / 1024);
  }
  // Gives the program time to store the last batches before the final reading.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long rss_end = status_kib(status_file, "VmRSS");
  // KiB are turned into bytes and divided by the records posted since the baseline. With the
  // defaults that is 1,740 s at 3,000 a second, or 5,220,000 records, so a growth of 10 MiB prints
  // as +2 bytes.
  std::cerr << fmt::format(
      "soak {} records/s for {} s: RSS {} MiB after {} s of warm-up, {} MiB at the end: {:+.0f} bytes per "
      "stored "
      "record after warm-up\n",
      rate, seconds, rss_warm / 1024, warmup, rss_end / 1024,
      static_cast<double>(rss_end - rss_warm) * 1024 / static_cast<double>(posted - posted_warm));
}

}  // namespace

int main(int argc, char** argv) {
  utils::map_large_allocations_apart();  // as the program does
  std::int64_t records = 200000;
  int clients = 4;
  std::int64_t query_records = 1000000;
  bool run_steady = false;
  std::vector<std::string> positional;
  // A mode of its own takes all the arguments after it and ends the program there; what came
  // before it has no effect.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--steady") {
      run_steady = true;
    } else if (a == "--overload" || a == "--hostile" || a == "--soak") {
      // Modes of their own: --overload [clients=64] [seconds=20]; --hostile; --soak <pid> [rate=3000]
      // [seconds=1800] [warm-up=60] [port=17655] against a running program.
      std::vector<std::string> rest(argv + i + 1, argv + argc);
      if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
      try {
        if (a == "--overload") {
          ScratchDir dir(kScratchPrefix);
          overload(dir.path(), rest.size() > 0 ? std::stoi(rest[0]) : 64,
                   rest.size() > 1 ? std::stoi(rest[1]) : 20);
        } else if (a == "--hostile") {
          ScratchDir dir(kScratchPrefix);
          hostile(dir.path());
        } else {
          if (rest.empty()) throw std::runtime_error("--soak needs the program's pid");
          // The pid comes first on the command line and the port last, since the port is the one
          // least often changed; the call has them the other way round.
          soak(rest.size() > 4 ? static_cast<std::uint16_t>(std::stoi(rest[4])) : 17655, std::stoi(rest[0]),
               rest.size() > 1 ? std::stoi(rest[1]) : 3000, rest.size() > 2 ? std::stoi(rest[2]) : 1800,
               rest.size() > 3 ? std::stoi(rest[3]) : 60);
        }
      } catch (const std::exception& e) {
        std::cerr << "bench failed: " << e.what() << '\n';
        return 1;
      }
      return 0;
    } else {
      positional.push_back(a);
    }
  }
  // Counts are taken by position, so setting the query records means giving the other two as well.
  if (positional.size() > 0) records = std::stoll(positional[0]);
  if (positional.size() > 1) clients = std::stoi(positional[1]);
  if (positional.size() > 2) query_records = std::stoll(positional[2]);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;  // the per-record console lines

  try {
    {
      // The limit is measured before and after the service, so that a change in the machine's load
      // during the run weighs on both sides alike.
      ScratchDir raw_before_dir(kScratchPrefix), e2e_dir(kScratchPrefix), raw_after_dir(kScratchPrefix);
      const double raw_before = raw_rate(raw_before_dir.path(), records);
      const EndToEnd e2e = end_to_end(e2e_dir.path(), records, clients);
      const double raw_after = raw_rate(raw_after_dir.path(), records);
      // The mean of both direct runs is the base of the ratio: 100,000 and 90,000 records/s give
      // 95,000, and a service at 47,500 shows 0.50.
      const double raw = (raw_before + raw_after) / 2;
      std::cerr << fmt::format(
          "| ingestion of {} records | records/s |\n|---|---|\n| same statements through sqlite3, one "
          "transaction "
          "per 100 (before, after) | {:.0f} ({:.0f}, {:.0f}) |\n| end to end, {} keep-alive clients, batches "
          "of 100 "
          "| {:.0f} |\n| ratio | {:.2f} |\nPOST /logs latency: p50 {:.2f} ms, p99 {:.2f} ms\n",
          records, raw, raw_before, raw_after, clients, e2e.rate, e2e.rate / raw, e2e.p50_ms, e2e.p99_ms);
    }
    // A count of 0 skips the queries and the long fill before them.
    if (query_records > 0) {
      ScratchDir query_dir(kScratchPrefix);
      query_figures(query_dir.path(), query_records);
    }
    if (run_steady) {
      ScratchDir steady_dir(kScratchPrefix);
      steady(steady_dir.path());
    }
  } catch (const std::exception& e) {
    // Leaving the try block has already destroyed the scratch folders, so a failed run removes its
    // stores too.
    std::cerr << "bench failed: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
