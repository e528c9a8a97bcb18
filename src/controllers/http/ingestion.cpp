#include "controllers/http/ingestion.hpp"

#include <cstdio>

#include <fmt/format.h>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "controllers/http/ingestion_store.hpp"
#include "db/async.hpp"
#include "runtime/async_budget.hpp"
#include "shell/app_handle.hpp"
#include "utils/gzip.hpp"
#include "utils/json_writer.hpp"

namespace brevane::http {

namespace asio = boost::asio;
namespace bh = boost::beast::http;

namespace {

constexpr auto kTagsUpdated = "brevane-tags-updated";
constexpr auto kNewProject = "brevane-new-project";
constexpr auto kNewBucket = "brevane-new-bucket";

runtime::AsyncBudget& pending_records() {
  static runtime::AsyncBudget budget(kPendingRecordLimit);
  return budget;
}

// Gives the units back when the task is done with them, however it ends.
struct BudgetRelease {
  explicit BudgetRelease(std::size_t n) : units(n) {}
  std::size_t units;
  BudgetRelease(const BudgetRelease&) = delete;
  BudgetRelease& operator=(const BudgetRelease&) = delete;
  ~BudgetRelease() {
    if (units > 0) pending_records().release(units);
  }
};

void emit(shell::AppHandle* app, const char* event, std::string payload) {
  if (app == nullptr) return;
  (void)app->emit(event, std::move(payload));  // a failed emission is dropped
}

void print_inserted(const std::vector<StoredRecord>& records) {
  std::string lines;
  for (const auto& r : records)
    lines += fmt::format(kInsertedLine, *r.entry.id, r.entry.message);
  if (lines.empty()) return;
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  std::fflush(stdout);
}

asio::awaitable<void> run_ingestion(runtime::AsyncGuard<models::AppState> state, std::string project_id,
                                    std::vector<IngestRecord> logs) {
  BudgetRelease budget{logs.size()};
  const auto pool = state->pool;
  // Named, not a temporary inside the co_await: GCC 12 mishandles such temporaries' lifetimes.
  auto job = [project_id, logs = std::move(logs)](db::Connection& conn) mutable -> Result<StoredBatch> {
    return store_batch(conn, project_id, std::move(logs));
  };
  Result<StoredBatch> stored = co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
  if (!stored.ok()) co_return;  // no connection: the batch is dropped, as any storing failure
  pending_records().release(std::exchange(budget.units, 0));

  StoredBatch& batch = *stored;
  print_inserted(batch.records);
  shell::AppHandle* app = state->app_handle.get();
  std::string project_json;
  utils::append_json_string(project_json, project_id);
  using TrySend = runtime::Sender<models::LogBatchItem>::TrySend;
  for (auto& record : batch.records) {
    if (record.new_tag_value) emit(app, kTagsUpdated, project_json);
    // Without suspending while there is room; when the batcher is gone the item is dropped (the record
    // is stored all the same).
    models::LogBatchItem item{project_id, std::move(record.entry)};
    if (state->log_sender.try_send(item) == TrySend::full)
      (void)co_await state->log_sender.send(std::move(item));
  }
  if (batch.created_project) emit(app, kNewProject, models::to_json(*batch.created_project));
  for (const auto& bucket : batch.created_buckets)
    emit(app, kNewBucket, models::to_json(bucket));
}

}  // namespace

bool announces_gzip(const bh::fields& headers) {
  const auto it = headers.find(bh::field::content_encoding);
  if (it == headers.end()) return false;
  const std::string_view value = it->value();
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b != '\t' && (b < 0x20 || b > 0x7E)) return false;
  }
  return value.find("gzip") != std::string_view::npos;
}

void start_ingestion_task(const asio::any_io_executor& executor, models::SharedAppState state,
                          std::string project_id, std::vector<models::SdkLogEntry> logs) {
  // Made ready here, in parallel with other requests; only storing runs one batch at a time.
  std::vector<IngestRecord> records = prepare_records(project_id, std::move(logs));
  auto& mutex = *state;
  mutex.lock(asio::bind_executor(
      executor, [executor, state = std::move(state), project_id = std::move(project_id),
                 logs = std::move(records)](runtime::AsyncGuard<models::AppState> guard) mutable {
        asio::co_spawn(executor, run_ingestion(std::move(guard), std::move(project_id), std::move(logs)),
                       asio::detached);
      }));
}

asio::awaitable<Response> handle_log_post(models::SharedAppState state, bh::fields headers, std::string body) {
  std::string inflated;
  std::string_view text = body;
  if (announces_gzip(headers)) {
    utils::Gunzipped g = utils::gunzip_first_member(body, kInflateLimit);
    if (g.outcome == utils::Gunzipped::Outcome::too_large) co_return Response::empty(413);
    if (g.outcome != utils::Gunzipped::Outcome::ok) co_return Response::empty(400);
    inflated = std::move(g.data);
    text = inflated;
  }
  Result<models::LogsRequest> read = models::read_logs_request(text);
  if (!read.ok()) co_return Response::empty(400);
  models::LogsRequest& batch = *read;
  if (batch.logs.empty() || batch.project_id.empty()) co_return Response::empty(400);
  // Give the request's buffers back before waiting: clear() would keep up to 66 MiB reserved per waiter.
  body = std::string();
  inflated = std::string();
  // Bounded memory: while too many accepted records wait to be stored, this answer waits too.
  co_await pending_records().acquire(batch.logs.size());
  const auto executor = co_await asio::this_coro::executor;
  start_ingestion_task(executor, std::move(state), std::move(batch.project_id), std::move(batch.logs));
  co_return Response::json(kAccepted);
}

}  // namespace brevane::http
