// The waits of the log page at a million records: a project filled with realistic records (set-based SQL), the
// page's commands called through the command dispatcher as the page calls them, the HTTP service on the same
// pool, and every statement of the pool's five connections traced (which connection, when, how long, what).
//  1. the floor: the same full scan through GET /api/logs (a rare word);
//  2. a typed search: every prefix of a word, one key every <key-ms>, each prefix's rows page (500) and count
//     issued when the search pause after its key ends, as the page issues them; per key, when its rows and its
//     count answered, and what ran on the five connections meanwhile;
//  3. switching filters: rows and count of a filter the page has not shown before;
//  4. following a stream: 15 records/s posted to POST /logs in batches every 200 ms, and per batch the page's
//     count and facet reloads (totals at once, facets paced as the page paces them); the connections' busy
//     time per second of the stream is the reads' share of a core.
// Usage: search_bench [records=1000000] [key-ms=200] [follow-seconds=30]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "batcher/batcher.hpp"
#include "bench_http.hpp"
#include "bench_support.hpp"
#include "controllers/commands/dispatcher.hpp"
#include "doubles/headless_shell.hpp"
#include "doubles/http_service.hpp"
#include "models/time_bounds.hpp"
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

constexpr int kPageRows = 500;       // the page's rows page (web/src/logs/utils/pages.ts)
constexpr int kSearchPauseMs = 150;  // the page's search pause (web/src/lib/filters/searchPause.ts)
constexpr int kFacetPauseMs = 2000;  // the page's facet pacing (web/src/lib/query/counts.ts)
// A facet reload may follow the last one only after 20 times what that one took, with
// kFacetPauseMs as the least. A reload of 250 ms gives a pause of 5000 ms; anything up to 100 ms
// gives 2000 ms.
constexpr int kFacetCostFactor = 20;

// The result is signed: it is negative when b lies before a, so callers clip with std::max where
// that matters.
double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---------------------------------------------------------------------------------------------------
// The store.

// Rare words occur every kRareEvery records (27 at a million), each at its own offset; the common word
// every 43rd record (23,255 at a million).
constexpr std::int64_t kRareEvery = 37'037;
// The first word is kept for the HTTP floor; the typed searches start at index 1. The offsets
// fill() gives them (1000, 8919, 16838, 24757) are all below kRareEvery, so no record holds two of
// them, and a store of fewer than 24,757 records lacks the last word.
const char* const kRareWords[] = {"zeppelin", "quokka", "marmoset", "yodeling"};
constexpr const char* kCommonWord = "deadlock";

// Builds one SQL script and runs it on one connection. It expects an empty store: the logs are
// inserted without OR IGNORE, and the tag maps are built from whatever logs there are. `total`
// must be above zero, since it divides the span.
void fill(db::Pool& pool, std::int64_t total) {
  // Three days of records up to now, three buckets, levels 80 % info / 12 % debug / 6 % warn / 2 % error,
  // messages of twelve shapes with numbers and routes in them, a small context, three client tags
  // (region, route, host) besides the level's, trace and user ids, env, app name and version.
  const std::int64_t now = models::now_millis().value;
  // Records are spaced by the whole milliseconds of span / total. At a million that is 259 ms, so
  // the last record lies 200 s before now, and a "last hour" filter finds records.
  const std::int64_t span = 3LL * 24 * 3600 * 1000;
  std::string rare_cases;
  // Each rare word becomes a WHEN at the head of the message CASE, for example `i % 37037 = 8919`
  // for the second word. Standing first, it wins over the common word and over the twelve shapes.
  for (std::size_t w = 0; w < std::size(kRareWords); ++w)
    rare_cases += fmt::format(" WHEN i % {} = {} THEN 'cache warmup hit {} on shard ' || (i % 16)", kRareEvery,
                              1000 + 7919 * w, kRareWords[w]);
  // Doubled braces are fmt escapes for the JSON's own. The tags rows must exist before the
  // log_tag_map joins, which look them up by key and value; a value missing from tags would leave
  // its records unmapped without an error. Bucket and region both come from i % 3, so every 'eu'
  // record is in shop:api. ANALYZE runs after the COMMIT, to gather the planner's statistics from
  // the filled tables, and the TRUNCATE checkpoint moves the WAL into the database file before the
  // sizes are read.
  const auto sql = fmt::format(
      "INSERT OR IGNORE INTO projects (id, name) VALUES ('shop', 'shop');"
      "INSERT OR IGNORE INTO filters (id, project_id, parent_id, type, name, filter_config, position) VALUES "
      "('filter-all-shop', 'shop', NULL, 'filter', 'All Logs', '{{}}', 0);"
      "INSERT OR IGNORE INTO buckets (id, project_id, name) VALUES ('shop:api', 'shop', 'api'), "
      "('shop:web', 'shop', 'web'), ('shop:worker', 'shop', 'worker');"
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {total}), "
      "r AS (SELECT i, '/v1/' || CASE i % 5 WHEN 0 THEN 'cart' WHEN 1 THEN 'checkout' WHEN 2 THEN 'login' "
      "WHEN 3 THEN 'search' ELSE 'orders/' || (i % 9973) END AS route, "
      "CASE WHEN i % 50 = 7 THEN 'error' WHEN i % 50 IN (3, 13, 23) THEN 'warn' "
      "WHEN i % 25 IN (1, 6, 11) THEN 'debug' ELSE 'info' END AS level FROM n) "
      "INSERT INTO logs (project_id, bucket_id, level, message, context, tags, timestamp, trace_id, user_id, "
      "session_id, env, app_name, app_version) SELECT 'shop', "
      "CASE i % 3 WHEN 0 THEN 'shop:api' WHEN 1 THEN 'shop:web' ELSE 'shop:worker' END, level, "
      "CASE {rare_cases} WHEN i % 43 = 5 THEN 'transaction rolled back after {common} on table orders (' || "
      "(i % 97) || ' waiters)' "
      "ELSE CASE i % 12 "
      "WHEN 0 THEN 'GET ' || route || ' 200 in ' || (i % 997) || ' ms' "
      "WHEN 1 THEN 'POST ' || route || ' 201 in ' || (i % 613) || ' ms for user u-' || (i % 4099) "
      "WHEN 2 THEN 'cache lookup ' || route || ' hit=' || CASE i % 3 WHEN 0 THEN 'false' ELSE 'true' END "
      "WHEN 3 THEN 'slow request ' || route || ' took ' || (i % 2477) || ' ms' "
      "WHEN 4 THEN 'request ' || route || ' failed: upstream timeout after ' || (i % 3001) || ' ms' "
      "WHEN 5 THEN 'job ' || (i % 811) || ' finished: ' || (i % 53) || ' items processed' "
      "WHEN 6 THEN 'session s-' || (i % 7919) || ' renewed for user u-' || (i % 4099) "
      "WHEN 7 THEN 'payment ' || (i % 100003) || ' authorized, amount ' || (i % 977) || '.' || (i % 100) "
      "WHEN 8 THEN 'queue orders depth ' || (i % 211) || ', lag ' || (i % 37) || ' s' "
      "WHEN 9 THEN 'user u-' || (i % 4099) || ' signed in from ' || CASE i % 3 WHEN 0 THEN 'eu' WHEN 1 THEN "
      "'us' "
      "ELSE 'ap' END "
      "WHEN 10 THEN 'retrying ' || route || ' (attempt ' || (i % 4) || ' of 3)' "
      "ELSE 'connection pool size ' || (i % 64) || ', idle ' || (i % 17) END END, "
      "'{{\"route\":\"' || route || '\",\"ms\":' || (i % 997) || ',\"request\":{{\"id\":\"req-' || i || "
      "'\",\"retries\":' || (i % 3) || '}}}}', "
      "'{{\"host\":\"web-' || (i % 12) || '\",\"region\":\"' || CASE i % 3 WHEN 0 THEN 'eu' WHEN 1 THEN 'us' "
      "ELSE "
      "'ap' END || '\",\"route\":\"' || CASE i % 5 WHEN 0 THEN 'cart' WHEN 1 THEN 'checkout' WHEN 2 THEN "
      "'login' WHEN 3 THEN 'search' ELSE 'orders' END || '\"}}', "
      "{start} + i * {step}, printf('%016x', i * 2654435761), 'u-' || (i % 4099), 's-' || (i % 7919), "
      "CASE i % 10 WHEN 0 THEN 'staging' ELSE 'production' END, 'shop', '1.4.' || (i % 3) FROM r;"
      "INSERT OR IGNORE INTO tags (project_id, key, value) SELECT DISTINCT 'shop', 'log_level', level FROM "
      "logs;"
      "INSERT OR IGNORE INTO tags (project_id, key, value) SELECT 'shop', 'region', v FROM "
      "(SELECT 'eu' AS v UNION ALL SELECT 'us' UNION ALL SELECT 'ap');"
      "INSERT OR IGNORE INTO tags (project_id, key, value) SELECT 'shop', 'route', v FROM "
      "(SELECT 'cart' AS v UNION ALL SELECT 'checkout' UNION ALL SELECT 'login' UNION ALL SELECT 'search' "
      "UNION ALL SELECT 'orders');"
      "WITH RECURSIVE h(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM h WHERE k < 11) "
      "INSERT OR IGNORE INTO tags (project_id, key, value) SELECT 'shop', 'host', 'web-' || k FROM h;"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = 'shop' AND t.key = 'log_level' AND t.value = l.level;"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = 'shop' AND t.key = 'region' AND t.value = json_extract(l.tags, '$.region');"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = 'shop' AND t.key = 'route' AND t.value = json_extract(l.tags, '$.route');"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = 'shop' AND t.key = 'host' AND t.value = json_extract(l.tags, '$.host');"
      "COMMIT;"
      "ANALYZE;"
      "PRAGMA wal_checkpoint(TRUNCATE);",
      fmt::arg("total", total), fmt::arg("rare_cases", rare_cases), fmt::arg("common", kCommonWord),
      fmt::arg("start", now - span), fmt::arg("step", span / total));
  // The whole script goes to a single connection, because BEGIN and COMMIT have to meet on the
  // same one.
  const auto done = pool.run([&](db::Connection& c) { return c.execute_script(sql); });
  if (!done.ok()) throw std::runtime_error(done.error().text);
}

// Gives 0 instead of throwing when the size can't be read, as when there is no -wal file.
std::uintmax_t bytes_of(const std::filesystem::path& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : n;
}

// ---------------------------------------------------------------------------------------------------
// Every statement of the pool's connections, as SQLite's profile trace reports it at its end.

enum class Kind {
  // The order of the kinds is also the order of the rows in follow()'s table, whose std::map sorts
  // by this enum.
  rows,
  count_full,
  count_above,
  count_window,
  tag_facets,
  tag_facets_new,
  bucket_counts,
  bucket_counts_new,
  // Statements of this kind are dropped by the trace and appear in no table.
  other
};

// There is no default label, so a compiler with switch warnings on can point out a kind that lacks
// a name.
const char* kind_name(Kind k) {
  switch (k) {
    case Kind::rows:
      return "rows";
    case Kind::count_full:
      return "count (full)";
    case Kind::count_above:
      return "count (above kept id)";
    case Kind::count_window:
      return "count (window moved)";
    case Kind::tag_facets:
      return "tag facets";
    case Kind::tag_facets_new:
      return "tag facets (new logs)";
    case Kind::bucket_counts:
      return "bucket counts";
    case Kind::bucket_counts_new:
      return "bucket counts (new logs)";
    case Kind::other:
      return "other";
  }
  return "?";
}

// Tells the statements apart by fragments of their SQL text as prepared, with `?` for the bound
// values. The fragments have to match the wording of the queries: a query worded differently falls
// to `other` and vanishes from the report.
Kind kind_of(std::string_view sql) {
  if (sql.find("FROM tags t JOIN log_tag_map") != std::string_view::npos) return Kind::tag_facets;
  if (sql.find("FROM log_tag_map ltm CROSS JOIN tags") != std::string_view::npos) return Kind::tag_facets_new;
  if (sql.starts_with("SELECT bucket_id, COUNT(*)"))
    return sql.find("NOT INDEXED") != std::string_view::npos ? Kind::bucket_counts_new : Kind::bucket_counts;
  // INDEXED BY is tested before the id bound, so a count that has both is taken as a moved window.
  // What has neither is a full count.
  if (sql.starts_with("SELECT COUNT(*)")) {
    if (sql.find("INDEXED BY") != std::string_view::npos) return Kind::count_window;
    if (sql.find(" AND id > ?") != std::string_view::npos) return Kind::count_above;
    return Kind::count_full;
  }
  if (sql.starts_with("SELECT id, project_id") && sql.find("ORDER BY id DESC") != std::string_view::npos)
    return Kind::rows;
  return Kind::other;
}

// One finished run of a statement. Its times are on the same Clock as the answers' times, so the
// two can be compared directly.
struct Statement {
  int connection;
  Kind kind;
  std::string search;  // the LIKE text without its % ends, when there is one
  Clock::time_point start;
  Clock::time_point end;
};

// Collects finished statements from several connections into one list under mutex_. SQLite holds
// pointers to the slots; the mutex member also makes a Trace neither copyable nor movable, so
// those pointers keep their target.
class Trace {
 public:
  // Opens all of the pool's connections at once (five jobs that wait for each other) and traces each.
  void attach(db::Pool& pool) {
    // Has to be at most 16, the size of slots_. attach() also needs every connection to be free,
    // as each job waits until all n have theirs.
    const auto n = static_cast<std::ptrdiff_t>(pool.options().max_connections);
    // The latch keeps each job on its connection until the last job has one. Without it a quick
    // job could give its connection back, the next would get the same one, and some connections
    // would stay untraced.
    std::latch all(n);
    std::vector<std::thread> callers;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      // `i` is captured by value because the loop changes it while the threads start.
      callers.emplace_back([&, i] {
        (void)pool.run([&](db::Connection& c) -> Status {
          // The slot is filled before the trace is registered, since the callback reads it from
          // the first statement on.
          slots_[static_cast<std::size_t>(i)] = {this, static_cast<int>(i)};
          sqlite3_trace_v2(c.handle(), SQLITE_TRACE_PROFILE, &Trace::on_trace,
                           &slots_[static_cast<std::size_t>(i)]);
          all.arrive_and_wait();
          return {};
        });
      });
    }
    for (auto& t : callers)
      t.join();
  }

  // Hands over the list and leaves an empty one, so a scene calls it first to drop what came
  // before and again at its end. A statement still running is not in it, because entries are added
  // when a statement ends.
  std::vector<Statement> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(statements_, {});
  }

 private:
  // What the callback gets as its context: the list to write to and the number of the connection.
  struct Slot {
    Trace* trace = nullptr;
    int index = 0;
  };

  // SQLite calls this on the thread that runs the statement, so several connections can be in here
  // at once. For a profile event `p` is the statement and `x` points to its run time in
  // nanoseconds.
  static int on_trace(unsigned type, void* ctx, void* p, void* x) {
    if (type != SQLITE_TRACE_PROFILE) return 0;
    // The clock is read first, so that expanding and copying the text below doesn't move the end.
    const auto end = Clock::now();
    auto* slot = static_cast<Slot*>(ctx);
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* text = sqlite3_sql(stmt);
    const Kind kind = kind_of(text ? text : "");
    // Leaves before any expansion or locking, which keeps the cost for other statements low. A
    // null text ends here too, as it is classed from "", so `text` is not null below.
    if (kind == Kind::other) return 0;
    // The start is worked out backwards: a statement of 40 ms reported at 1000 ms began at 960 ms.
    Statement s{slot->index, kind, {}, end - std::chrono::nanoseconds(*static_cast<sqlite3_int64*>(x)), end};
    if (std::string_view(text).find("LIKE ?") != std::string_view::npos) {
      // The prepared text shows only `?`; the expanded one has the bound values in it. It can be
      // null, for instance when memory runs out, and the search text then stays empty.
      char* expanded = sqlite3_expanded_sql(stmt);
      const std::string_view e = expanded ? expanded : "";
      if (const auto at = e.find("LIKE '%"); at != std::string_view::npos) {
        // 7 is the length of `LIKE '%`. From `LIKE '%quo%'` this takes `quo`; without a closing
        // `%'` the rest of the text is taken.
        const auto from = at + 7;
        // Copied into a std::string, because `e` only views the buffer that is freed next.
        s.search = std::string(e.substr(from, e.find("%'", from) - from));
      }
      sqlite3_free(expanded);
    }
    // Locked for the push alone, so connections hardly wait for each other here and the trace adds
    // little to what it measures.
    std::lock_guard lock(slot->trace->mutex_);
    slot->trace->statements_.push_back(std::move(s));
    return 0;
  }

  std::mutex mutex_;
  std::vector<Statement> statements_;
  // A fixed array rather than a vector: SQLite keeps the addresses, and growth would move the
  // elements.
  Slot slots_[16];
};

// ---------------------------------------------------------------------------------------------------
// The page's commands, through the dispatcher; answers arrive on its worker threads.

struct Answer {
  std::string name;
  std::string args;
  Clock::time_point issued;
  Clock::time_point answered;
  // The command's result when `ok`, otherwise the error's text.
  std::string text;
  bool ok = false;
  std::atomic<bool> done{false};  // set once the fields above are
};

// Counts its unanswered calls in pending_, so that a scene can issue several at once and then wait
// for them all. The callbacks use `this`, so a Page has to outlive its calls; the scenes finish
// with wait_all().
class Page {
 public:
  Page(std::shared_ptr<db::Pool> pool) : dispatcher_(std::make_shared<commands::Dispatcher>(pool, shell_)) {
    // The window that call() names as the sender of its commands.
    shell_.add_window("main");
  }

  // Issues a call; the answer's `done` is set once it has answered.
  std::shared_ptr<Answer> call(std::string name, std::string args) {
    auto answer = std::make_shared<Answer>();
    answer->name = name;
    answer->args = args;
    // Taken before the hand-over, so time spent queueing for a worker or a connection counts as
    // part of the wait.
    answer->issued = Clock::now();
    {
      std::lock_guard lock(mutex_);
      // Raised before the command is handed over. An answer that came sooner would otherwise take
      // the count to -1, and wait_all() could miss calls.
      ++pending_;
    }
    dispatcher_->handle(
        shell::CommandCall{"main", std::move(name), std::move(args), [this, answer](Result<std::string> r) {
                             // Read first, so that copying the answer's text is not counted in its
                             // time.
                             answer->answered = Clock::now();
                             answer->ok = r.ok();
                             answer->text = r.ok() ? *r : r.error().text;
                             // The release store pairs with the acquire loads of `done`: whoever
                             // sees true also sees the fields written above.
                             answer->done.store(true, std::memory_order_release);
                             std::lock_guard lock(mutex_);
                             --pending_;
                             // Notified with the lock still held, so a waiter can't go on, and
                             // perhaps destroy the Page, before this call has returned.
                             answered_.notify_all();
                           }});
    return answer;
  }

  // Waits for every call issued so far, whichever scene made it.
  void wait_all() {
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return pending_ == 0; });
  }

  // Waits for one answer.
  static void wait(const std::shared_ptr<Answer>& a) {
    while (!a->done.load(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

 private:
  // Declared before the dispatcher, whose construction uses it; members are built in this order.
  shell::HeadlessShell shell_;
  std::shared_ptr<commands::Dispatcher> dispatcher_;
  std::mutex mutex_;
  std::condition_variable answered_;
  int pending_ = 0;
};

// `config` is pasted in as raw JSON, so it has to be a valid object, such as `{}` for no filter.
std::string rows_args(const std::string& config) {
  return fmt::format(R"({{"params":{{"projectId":"shop","filterConfig":{},"limit":{}}}}})", config, kPageRows);
}
std::string count_args(const std::string& config) {
  return fmt::format(R"({{"params":{{"projectId":"shop","filterConfig":{}}}}})", config);
}
// The text is put between the quotes unescaped, so it must hold no quote or backslash; the bench's
// words are plain letters.
std::string search_config(std::string_view text) {
  return fmt::format(R"({{"messageSearch":"{}"}})", text);
}

// ---------------------------------------------------------------------------------------------------
// HTTP.

double median(std::vector<double> v) {
  // Sorts its own copy; the caller's order stays.
  std::sort(v.begin(), v.end());
  // With an even number of values this is the upper of the middle two: of four, the third. An
  // empty list gives 0.
  return v.empty() ? 0 : v[v.size() / 2];
}

// ---------------------------------------------------------------------------------------------------
// The scenes.

double floor_ms(Client& client, std::string_view word, int runs) {
  // The requests go out one after another, so the runs don't compete with each other for the
  // connections.
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    auto [status, body] = client.send(bh::verb::get, fmt::format("/api/logs?projectId=shop&search={}", word));
    ms.push_back(seconds_since(t0) * 1000);
    // An error ends the bench, as a quick failure would otherwise pass for a low floor and tighten
    // the bound built on it.
    if (status != 200) throw std::runtime_error("GET /api/logs answered " + std::to_string(status));
  }
  return median(ms);
}

// All times run from the key press, so they include the search pause of 150 ms.
struct Typed {
  double last_rows_ms = 0;   // from the last key to its rows' answer
  double last_count_ms = 0;  // from the last key to its count's answer
  double first_page_ms = 0;  // from the last key to its rows, for a common word
};

// Types `word`, one key every key_ms; each prefix's rows and count are issued when the pause after its key
// ends (a key sooner than the pause would join the next; the page then issues only the later prefix).
Typed typed_search(Page& page, Trace& trace, std::string_view word, int key_ms) {
  (void)trace.take();
  // `rows` and `count` stay null for a prefix that is never issued.
  struct Key {
    std::string prefix;
    Clock::time_point typed;
    std::shared_ptr<Answer> rows, count;
  };
  std::vector<Key> keys;
  const auto start = Clock::now();
  // The keys get fixed times from the start. At 200 ms a key, the six of "quokka" fall at 0 to
  // 1000 ms, and the last one's queries go out at 1150 ms. The word must not be empty, as
  // keys.back() is read below.
  for (std::size_t k = 1; k <= word.size(); ++k)
    keys.push_back(
        {std::string(word.substr(0, k)), start + std::chrono::milliseconds(key_ms * (k - 1)), {}, {}});
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const bool last = k + 1 == keys.size();
    // With keys every 100 ms only the whole word is issued; from 150 ms up every prefix is. The
    // last key is exempt, so `last` below has its answers in either case.
    if (!last && key_ms < kSearchPauseMs) continue;
    // Sleeping until a fixed time keeps one late wake-up from delaying the keys after it.
    std::this_thread::sleep_until(keys[k].typed + std::chrono::milliseconds(kSearchPauseMs));
    // Nothing waits for the earlier prefixes here: their queries may still hold connections, and
    // that competition is what the scene measures.
    keys[k].rows = page.call("get_logs", rows_args(search_config(keys[k].prefix)));
    keys[k].count = page.call("get_log_count", count_args(search_config(keys[k].prefix)));
  }
  page.wait_all();
  // Taken after wait_all(), so the statements behind the answers have been reported.
  const auto statements = trace.take();
  const auto& last = keys.back();

  std::fprintf(stderr, "\n  typing \"%.*s\" (%zu keys, one every %d ms): per key, from its key (ms)\n",
               static_cast<int>(word.size()), word.data(), keys.size(), key_ms);
  std::fprintf(stderr, "    %-12s %9s %9s %9s %8s %10s\n", "prefix", "issued", "rows", "count", "rows",
               "count");
  for (const auto& key : keys) {
    if (!key.rows) continue;
    // Parsed with exceptions off: a text that isn't JSON, such as an error's, gives a discarded
    // value, and the table then shows 0 rows.
    const auto n = nlohmann::json::parse(key.rows->text, nullptr, false);
    std::fprintf(stderr, "    %-12s %9.0f %9.0f %9.0f %8zu %10s\n", key.prefix.c_str(),
                 ms_between(key.typed, key.rows->issued), ms_between(key.typed, key.rows->answered),
                 ms_between(key.typed, key.count->answered), n.is_array() ? n.size() : 0,
                 key.count->text.c_str());
  }
  // The five connections: per statement, which and when, from the first key.
  std::fprintf(stderr, "    statements on the connections (from the first key, ms; * = the last key's):\n");
  for (const auto& s : statements) {
    std::fprintf(stderr, "      conn %d  %-22s %-12s %7.0f .. %7.0f  (%5.0f)%s\n", s.connection,
                 kind_name(s.kind), fmt::format("\"{}\"", s.search).c_str(), ms_between(start, s.start),
                 ms_between(start, s.end), ms_between(s.start, s.end), s.search == last.prefix ? " *" : "");
  }
  // What of earlier keys still ran once the last key's queries were issued.
  double earlier_after = 0;
  int earlier_running = 0;
  for (const auto& s : statements) {
    // Skips the last key's own statements and those that had ended by the time its queries were
    // issued.
    if (s.search == last.prefix || s.end <= last.rows->issued) continue;
    ++earlier_running;
    // Counts only the part after that moment: a statement from 900 to 1300 ms with the issue at
    // 1150 ms adds 150 ms. The sum runs over all connections, so it can exceed the time on the
    // clock.
    earlier_after += ms_between(std::max(s.start, last.rows->issued), s.end);
  }
  double last_started = 0;
  for (const auto& s : statements) {
    // Keeps the latest start, which shows how long the last key's statements had to wait for a
    // connection.
    if (s.search == last.prefix) last_started = std::max(last_started, ms_between(last.rows->issued, s.start));
  }
  std::fprintf(
      stderr,
      "    after the last key's queries were issued: %d statements of earlier keys still ran, %.0f ms of "
      "connection time; the last key's statements started within %.0f ms\n",
      earlier_running, earlier_after, last_started);
  // The first and third values are the same measurement; the third serves the common word's line
  // in the closing table.
  return Typed{ms_between(last.typed, last.rows->answered), ms_between(last.typed, last.count->answered),
               ms_between(last.typed, last.rows->answered)};
}

// `config` is the filter's JSON as rows_args() and count_args() take it.
struct Switch {
  const char* name;
  const char* config;
};

// Raises the two worst times in place, so the caller has to start them at 0.
void switch_filters(Page& page, Trace& trace, double& worst_rows, double& worst_count) {
  // No configuration occurs twice, so no switch here repeats an earlier one of this scene.
  const Switch switches[] = {
      {"level error", R"({"levels":["error"]})"},
      {"tag region = eu", R"({"tags":{"region":["eu"]}})"},
      {"bucket worker + warn", R"({"bucketIds":["shop:worker"],"levels":["warn"]})"},
      {"last hour", R"({"timeRange":{"preset":"1h"}})"},
      {"tag route = login, level warn,error", R"({"tags":{"route":["login"]},"levels":["warn","error"]})"},
      {"All Logs", R"({})"},
  };
  std::fprintf(stderr, "\n  switching to a filter (ms from the switch; first time shown)\n");
  std::fprintf(stderr, "    %-36s %9s %9s %8s %10s\n", "filter", "rows", "count", "rows", "count");
  for (const auto& s : switches) {
    (void)trace.take();
    // Rows and count are issued together and may run side by side, so each time includes what the
    // other costs it.
    auto rows = page.call("get_logs", rows_args(s.config));
    auto count = page.call("get_log_count", count_args(s.config));
    page.wait_all();
    const auto n = nlohmann::json::parse(rows->text, nullptr, false);
    // Measured from the issue; unlike typing, a switch has no search pause in its time.
    const double r = ms_between(rows->issued, rows->answered);
    const double c = ms_between(count->issued, count->answered);
    worst_rows = std::max(worst_rows, r);
    worst_count = std::max(worst_count, c);
    std::fprintf(stderr, "    %-36s %9.1f %9.1f %8zu %10s\n", s.name, r, c, n.is_array() ? n.size() : 0,
                 count->text.c_str());
  }
}

// Follows a stream for `seconds`: a batch of 3 records every 200 ms through POST /logs; after each batch the
// page's reloads as liveMerge.ts makes them.
void follow(Page& page, Trace& trace, Client& client, int seconds) {
  // The project's facets as the page loads them when the project opens; the paced reloads follow.
  const auto opened = Clock::now();
  // This first load finishes before the stream starts, and its statements are dropped from the
  // trace, so it doesn't count towards the stream's core share.
  page.call("get_tag_values", R"({"projectId":"shop"})");
  page.call("get_bucket_log_counts", R"({"projectId":"shop"})");
  page.wait_all();
  std::fprintf(stderr, "\n  the project's facets loaded (as the project opens) in %.0f ms\n",
               ms_between(opened, Clock::now()));
  (void)trace.take();
  std::int64_t seq = 0;
  // The zero time stands for "no paced reload yet" and lets the first one start at once.
  Clock::time_point facets_at{};
  double facet_cost_ms = 0;
  // facet_calls grows in pairs, tag values first and bucket counts second, so the latest reload is
  // its last two entries.
  std::vector<std::shared_ptr<Answer>> facet_calls, count_calls;
  const auto start = Clock::now();
  // std::clock counts the processor time of the whole process, all threads together, not elapsed
  // time.
  const auto cpu_start = std::clock();
  // Five batches a second of three records each: 30 seconds make 150 batches and 450 records.
  for (int b = 0; b < seconds * 5; ++b) {
    // Batches keep to a fixed timetable, so a slow round doesn't lower the rate; the next batch
    // then follows at once.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(200 * b));
    std::string body = R"({"projectId":"shop","logs":[)";
    for (int r = 0; r < 3; ++r, ++seq) {
      if (r > 0) body += ',';
      body += fmt::format(
          R"({{"bucket":"api","level":"{}","message":"GET /v1/cart 200 in {} ms #{}","timestamp":{},"context":{{"route":"/v1/cart","ms":{}}},"tags":{{"region":"{}","route":"cart","host":"web-{}"}}}})",
          seq % 20 == 0 ? "warn" : "info", seq % 997, seq, models::now_millis().value, seq % 997,
          seq % 2 ? "eu" : "us", seq % 12);
    }
    body += "]}";
    if (client.send(bh::verb::post, "/logs", body).first != 200) throw std::runtime_error("POST /logs failed");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the batcher's tick, then the event
    // Two counts per batch: one without a filter and one with the empty filter.
    count_calls.push_back(page.call("get_log_count", R"({"params":{"projectId":"shop"}})"));
    count_calls.push_back(page.call("get_log_count", count_args("{}")));
    // The facets: paced as refreshThrottled paces them, at most one reload running.
    if (facet_calls.empty() || (facet_calls.back()->done.load(std::memory_order_acquire) &&
                                facet_calls[facet_calls.size() - 2]->done.load(std::memory_order_acquire))) {
      if (!facet_calls.empty()) {
        const auto& tags = facet_calls[facet_calls.size() - 2];
        const auto& buckets = facet_calls.back();
        // The two calls run side by side, so the slower one is the cost of the reload.
        facet_cost_ms =
            std::max(ms_between(tags->issued, tags->answered), ms_between(buckets->issued, buckets->answered));
      }
      const auto pause = std::max<double>(kFacetPauseMs, kFacetCostFactor * facet_cost_ms);
      // The pause runs from the start of the last reload, not its end. It is checked once per
      // batch, so a reload can come up to about one batch late.
      if (facets_at == Clock::time_point{} || ms_between(facets_at, Clock::now()) >= pause) {
        facets_at = Clock::now();
        facet_calls.push_back(page.call("get_tag_values", R"({"projectId":"shop"})"));
        facet_calls.push_back(page.call("get_bucket_log_counts", R"({"projectId":"shop"})"));
      }
    }
  }
  page.wait_all();
  // The shares below are divided by this measured time, which includes the wait for the last
  // answers, and not by `seconds`.
  const double wall = seconds_since(start);
  const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const auto statements = trace.take();
  std::map<Kind, std::pair<int, double>> by_kind;
  for (const auto& s : statements) {
    // A kind seen for the first time starts at zero runs and 0 ms, as operator[] value-initialises
    // the pair.
    auto& [n, ms] = by_kind[s.kind];
    ++n;
    ms += ms_between(s.start, s.end);
  }
  std::fprintf(stderr, "\n  following 15 records/s for %d s (%lld records, a batch every 200 ms):\n", seconds,
               static_cast<long long>(seq));
  std::fprintf(stderr, "    %-24s %10s %12s %14s\n", "statement", "runs", "ms each", "core share");
  double busy = 0;
  for (const auto& [kind, v] : by_kind) {
    // A kind is in the map only after a run, so the division for the mean has no zero divisor. The
    // share is busy seconds over elapsed seconds: 600 ms in 30 s gives 0.020.
    std::fprintf(stderr, "    %-24s %10d %12.2f %14.3f\n", kind_name(kind), v.first, v.second / v.first,
                 v.second / 1000 / wall);
    busy += v.second;
  }
  std::vector<double> counts_ms;
  for (const auto& a : count_calls)
    counts_ms.push_back(ms_between(a->issued, a->answered));
  // The two shares differ in kind: the reads' is built from the statements' run times as SQLite
  // reports them, the process's from processor time, with the HTTP client and the service in it.
  std::fprintf(stderr,
               "    reads in all: %.3f of a core; the process (bench included): %.3f of a core; count answers "
               "p50 %.2f ms\n",
               busy / 1000 / wall, cpu / wall, median(counts_ms));
  // Two calls make one reload. The time shown is that of the last reload the loop saw finished.
  std::fprintf(stderr, "    facet reloads: %zu (each answered in about %.0f ms)\n", facet_calls.size() / 2,
               facet_cost_ms);
}

}  // namespace

int main(int argc, char** argv) {
  utils::map_large_allocations_apart();
  const std::int64_t records = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
  const int key_ms = argc > 2 ? std::atoi(argv[2]) : 200;
  const int follow_seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  // The bench's own output all goes to stderr, which is left alone.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;  // the service's console lines
  try {
    // Declared first and so destroyed last, after the pool, the service and the page that work in
    // it.
    ScratchDir dir("brevane-search-bench");
    std::ostringstream quiet;
    auto opened = queries::init::init_database_in(dir.path(), quiet);
    if (!opened.ok()) throw std::runtime_error(opened.error().text);
    std::shared_ptr<db::Pool> pool = *opened;
    const auto fill_start = Clock::now();
    // Filled before the trace is attached, so the fill's statements never reach it.
    fill(*pool, records);
    const auto db_file = dir.path() / "brevane" / "brevane.db";
    std::fprintf(stderr,
                 "%lld records filled in %.1f s; brevane.db %.0f MB (%.0f bytes a record), -wal %.0f MB\n",
                 static_cast<long long>(records), seconds_since(fill_start), bytes_of(db_file) / 1e6,
                 static_cast<double>(bytes_of(db_file)) / static_cast<double>(records),
                 bytes_of(dir.path() / "brevane" / "brevane.db-wal") / 1e6);

    Trace trace;
    // Attached before the service and the page exist: attach() needs all connections at once, and
    // nothing else is using the pool yet.
    trace.attach(*pool);
    bench::BenchService service = bench::start_http_service(pool);
    Client client(service.service->port());
    Page page(pool);

    // Uses the one rare word that is not typed later. Of the five runs the third fastest counts.
    const double floor = floor_ms(client, kRareWords[0], 5);
    std::fprintf(stderr, "\nfloor: GET /api/logs?search=%s (one full scan), median of 5: %.0f ms\n",
                 kRareWords[0], floor);

    std::vector<double> rare;
    for (std::size_t w = 1; w < std::size(kRareWords); ++w) {
      const Typed t = typed_search(page, trace, kRareWords[w], key_ms);
      // A word is done when both its rows and its count are there, so the slower of the two goes
      // into the table.
      rare.push_back(std::max(t.last_rows_ms, t.last_count_ms));
    }
    const Typed common = typed_search(page, trace, kCommonWord, key_ms);
    double switch_rows = 0, switch_count = 0;
    switch_filters(page, trace, switch_rows, switch_count);
    // Follows the searches and switches because it adds records, and those scenes should see the
    // store as filled.
    follow(page, trace, client, follow_seconds);

    // The same request as at the start. A clear difference means the machine or the store changed
    // during the run, and the bound taken from the first floor is then less telling.
    const double floor_after = floor_ms(client, kRareWords[0], 5);
    std::fprintf(stderr, "\nfloor again at the end: %.0f ms\n", floor_after);
    std::fprintf(stderr, "\n| target at %lld records | measured | bound |\n|---|---|---|\n",
                 static_cast<long long>(records));
    // The bound scales with the machine: a floor of 400 ms gives 1.5 x 400 + 150 = 750 ms. The
    // bounds of the other rows are fixed.
    std::fprintf(stderr,
                 "| rare word: last key to its rows and count (worst of %zu words) | %.0f ms | %.0f ms (1.5 x "
                 "%.0f + %d) |\n",
                 rare.size(), *std::max_element(rare.begin(), rare.end()), 1.5 * floor + kSearchPauseMs, floor,
                 kSearchPauseMs);
    std::fprintf(stderr,
                 "| common word (\"%s\"): last key to its first page | %.0f ms (count %.0f ms) | 300 ms |\n",
                 kCommonWord, common.first_page_ms, common.last_count_ms);
    std::fprintf(stderr, "| switching filters: rows (worst) | %.0f ms (count %.0f ms) | 300 ms |\n",
                 switch_rows, switch_count);
  } catch (const std::exception& e) {
    // Failures thrown in the setup or in a scene end up here, and the exit code is 1.
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  // The bounds are printed, not enforced: a run that misses one still exits with 0.
  return 0;
}
