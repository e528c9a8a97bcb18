// Count figures: the interface's log counts of a project while batches arrive, through the service (counts
// kept per criteria, each adding the logs above the id it covered, and a window that moves with the clock
// taking off and adding the logs it let go and took in) next to the plain COUNT(*) of the
// same criteria, at a few table sizes. Usage: count_bench [batches] [records-per-batch] [sizes...]
#include <stdlib.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "queries/init.hpp"
#include "queries/logs.hpp"
#include "services/count_cache.hpp"
#include "services/ingest_store.hpp"

namespace {

using namespace brevane;
using bench::Clock;
using bench::ScratchDir;
using bench::seconds_since;

// Turns a failed status into an exception, which ends the run, so that no figure is taken from a
// store that was not filled as intended.
void check(const Status& status) {
  if (!status.ok()) throw std::runtime_error(status.error().text);
}

// A store with `total` logs of project bench (90 % info, 8 % warn, 2 % error; two buckets; a region tag),
// stamped 2 ms apart up to now, filled by set-based statements, as the store benchmark does.
std::shared_ptr<db::Pool> filled_store(const ScratchDir& dir, std::int64_t total) {
  std::ostringstream quiet;
  auto pool = queries::init::init_database_in(dir.path(), quiet);
  if (!pool.ok()) throw std::runtime_error(pool.error().text);
  // The text goes through fmt, so a doubled brace stands for one brace in the SQL, while {0} is
  // the number of logs and {1} the base time. Everything from BEGIN to COMMIT is one transaction.
  // The tag rows must exist before the two link statements, which find them by joining on project,
  // key and value.
  const auto sql = fmt::format(
      "INSERT INTO projects (id, name) VALUES ('bench', 'bench');"
      "INSERT INTO buckets (id, project_id, name) VALUES ('bench:api', 'bench', 'api'), "
      "('bench:web', 'bench', 'web');"
      "BEGIN;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
      "INSERT INTO logs (project_id, bucket_id, level, message, tags, timestamp) SELECT 'bench', "
      "CASE i % 2 WHEN 1 THEN 'bench:api' ELSE 'bench:web' END, "
      "CASE WHEN i % 100 < 90 THEN 'info' WHEN i % 100 < 98 THEN 'warn' ELSE 'error' END, "
      "'request handled in ' || (i % 500) || ' ms', "
      "'{{\"region\":\"' || CASE i % 3 WHEN 0 THEN 'eu' WHEN 1 THEN 'us' ELSE 'ap' END || '\"}}', "
      "{1} + 2 * i FROM n;"
      "INSERT OR IGNORE INTO tags (project_id, key, value) VALUES ('bench', 'log_level', 'info'), "
      "('bench', 'log_level', 'warn'), ('bench', 'log_level', 'error'), ('bench', 'region', 'eu'), "
      "('bench', 'region', 'us'), ('bench', 'region', 'ap');"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = l.project_id AND t.key = 'log_level' AND t.value = l.level;"
      "INSERT INTO log_tag_map (log_id, tag_id) SELECT l.id, t.id FROM logs l JOIN tags t "
      "ON t.project_id = l.project_id AND t.key = 'region' AND l.tags = '{{\"region\":\"' || t.value || '\"}}';"
      "COMMIT;",
      total, models::now_millis().value - 2 * total);
  // The base lies 2 * total ms back, so log i = total is stamped now. With 200,000 logs the oldest
  // is some 400 s old: the 24h window holds them all, while the 5m window starts with about
  // 150,000 and lets old ones go as the clock moves.
  check((*pool)->run([&](db::Connection& c) { return c.execute_script(sql); }));
  return *pool;
}

// One live batch through the ingest store, as the HTTP side stores it, stamped now.
void store_batch(db::Pool& pool, std::int64_t first, int records) {
  // Five entries taken in turn give 60 % info, 20 % warn and 20 % error, so the criteria on levels
  // gain logs with each batch of five or more.
  static const char* const kLevels[] = {"info", "info", "info", "warn", "error"};
  std::vector<models::SdkLogEntry> logs;
  for (int i = 0; i < records; ++i) {
    models::SdkLogEntry e;
    // The running number carries on from the filled logs and keeps their pattern: odd numbers go
    // to api, even ones to web.
    e.bucket = (first + i) % 2 ? "api" : "web";
    e.level = kLevels[(first + i) % 5];
    e.message = fmt::format("request handled in {} ms", (first + i) % 500);
    e.timestamp = models::now_millis().value;
    e.tags = models::StringMap{{"region", (first + i) % 2 ? "eu" : "us"}};
    logs.push_back(std::move(e));
  }
  check(pool.run([&](db::Connection& c) -> Status {
    const auto result = services::ingest::store_batch(c, "bench", std::move(logs));
    // One lost record is enough to fail the batch and, through check, the run.
    if (result.lost > 0) return *result.failure;
    return {};
  }));
}

// Counts as the interface would ask for it. The time is passed in, so that the caller can give the
// same moment to the plain count.
std::int64_t service_count(db::Pool& pool, const models::GetLogCountParams& params, models::EpochMs now) {
  auto n = pool.run([&](db::Connection& c) { return services::count_cache::count(c, params, now); });
  if (!n.ok()) throw std::runtime_error(n.error().text);
  return *n;
}

// The reference for the service's answer: the bounds are worked out from the same time, and the
// whole count is run by SQLite on each call. Building the statement falls within the time that the
// caller measures.
std::int64_t plain_count(db::Pool& pool, const models::GetLogCountParams& params, models::EpochMs now) {
  const auto sql = queries::logs::count_filtered(params, queries::logs::count_bounds(params, now));
  auto n = pool.run([&](db::Connection& c) {
    return c.fetch_optional<std::int64_t>(sql.sql(), sql.binds(),
                                          [](const db::Row& row) { return row.i64(0); });
  });
  if (!n.ok()) throw std::runtime_error(n.error().text);
  return n->value_or(0);
}

struct Times {
  std::vector<double> ms;
  void add(Clock::time_point start) { ms.push_back(seconds_since(start) * 1000.0); }
  [[nodiscard]] double at(double q) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int batches = argc > 1 ? std::atoi(argv[1]) : 40;
  const int per_batch = argc > 2 ? std::atoi(argv[2]) : 50;
  std::vector<std::int64_t> sizes;
  // The sizes start at the third argument, so giving them means giving both batch figures first.
  for (int i = 3; i < argc; ++i)
    sizes.push_back(std::atoll(argv[i]));
  if (sizes.empty()) sizes = {200'000, 1'000'000};

  struct Criteria {
    const char* name;
    const char* json;
  };
  const Criteria criteria[] = {
      {"total (projectId only)", R"({"projectId":"bench"})"},
      {"All Logs (empty filter)", R"({"projectId":"bench","filterConfig":{}})"},
      {"tag log_level error,warn",
       R"({"projectId":"bench","filterConfig":{"tags":{"log_level":["error","warn"]}}})"},
      {"levels + bucket + search",
       R"({"projectId":"bench","filterConfig":{"levels":["info"],"bucketIds":["bench:api"],"messageSearch":"in 4"}})"},
      {"preset 24h", R"({"projectId":"bench","filterConfig":{"timeRange":{"preset":"24h"}}})"},
      {"preset 5m + level warn",
       R"({"projectId":"bench","filterConfig":{"timeRange":{"preset":"5m"},"levels":["warn"]}})"},
  };

  std::printf(
      "Counts while %d batches of %d records arrive (after each batch, each criterion counted by the\n"
      "service and by the plain COUNT(*); ms):\n",
      batches, per_batch);
  for (const std::int64_t size : sizes) {
    // Each size gets a new store. The folder is declared before the pool, so the pool handle is
    // released before the folder is removed.
    ScratchDir dir("brevane-count-bench");
    const auto fill_start = Clock::now();
    auto pool = filled_store(dir, size);
    std::printf("\n%lld logs (filled in %.1f s)\n", static_cast<long long>(size), seconds_since(fill_start));
    std::printf("  %-26s %11s %11s %11s %11s %11s\n", "criteria", "first", "service p50", "service p95",
                "plain p50", "plain p95");
    std::vector<models::GetLogCountParams> params;
    std::vector<double> first_ms;
    for (const auto& c : criteria) {
      auto read = models::read_get_log_count_params(nlohmann::json::parse(c.json));
      if (!read.ok()) throw std::runtime_error(read.error().text);
      params.push_back(*read);
      // The first count of each criterion is timed by itself, before a batch has arrived, and
      // stays out of the percentiles below.
      const auto start = Clock::now();
      (void)service_count(*pool, params.back(), models::now_millis());
      first_ms.push_back(seconds_since(start) * 1000.0);
    }
    std::vector<Times> service(params.size()), plain(params.size());
    // The fill used the numbers 1 to size, so the batches go on from there: with 200,000 logs and
    // 50 per batch, the first covers 200,001 to 200,050.
    std::int64_t next = size + 1;
    for (int b = 0; b < batches; ++b) {
      store_batch(*pool, next, per_batch);
      next += per_batch;
      // Storing the batch is not timed. Each criterion is then counted twice in a row with no
      // write between, so both counts see the same logs.
      for (std::size_t i = 0; i < params.size(); ++i) {
        // Both at the same time: a window that moves with the clock holds the same logs for both.
        const auto now = models::now_millis();
        auto start = Clock::now();
        const auto kept = service_count(*pool, params[i], now);
        service[i].add(start);
        start = Clock::now();
        const auto whole = plain_count(*pool, params[i], now);
        plain[i].add(start);
        // The bench is a test as well: a differing count makes its timing meaningless, so the run
        // stops with exit code 1. The comparison comes after both timings are taken and adds
        // nothing to them.
        if (kept != whole) {
          std::fprintf(stderr, "%s: service %lld, plain %lld\n", criteria[i].name, static_cast<long long>(kept),
                       static_cast<long long>(whole));
          return 1;
        }
      }
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      // The three vectors share the index of the criteria table, so a criterion added there gets
      // its row here without further change.
      std::printf("  %-26s %11.2f %11.3f %11.3f %11.2f %11.2f\n", criteria[i].name, first_ms[i],
                  service[i].at(0.5), service[i].at(0.95), plain[i].at(0.5), plain[i].at(0.95));
    }
  }
  return 0;
}
