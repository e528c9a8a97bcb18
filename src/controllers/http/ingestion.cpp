#include "controllers/http/ingestion.hpp"

#include <cstdio>

#include <fmt/format.h>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "db/async.hpp"
#include "db/errors.hpp"
#include "runtime/async_budget.hpp"
#include "services/ingest_store.hpp"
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

using services::ingest::BatchResult;
using services::ingest::StoredRecord;

runtime::AsyncBudget& pending_records() {
  static runtime::AsyncBudget budget(kPendingRecordLimit);
  return budget;
}

runtime::AsyncBudget& pending_bytes() {
  static runtime::AsyncBudget budget(kPendingByteLimit);
  return budget;
}

std::size_t decoding_cost(std::size_t text_bytes) {
  return text_bytes * kDecodedBytesPerTextByte;
}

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

// Console lines, events and channel items of one stored batch, in the order of its records.
asio::awaitable<void> announce(models::AppState& state, const std::string& project_id, BatchResult& result) {
  auto& batch = result.stored;
  print_inserted(batch.records);
  shell::AppHandle* app = state.app_handle.get();
  std::string project_json;
  utils::append_json_string(project_json, project_id);
  using TrySend = runtime::Sender<models::LogBatchItem>::TrySend;
  for (auto& record : batch.records) {
    if (record.new_tag_value) emit(app, kTagsUpdated, project_json);
    // Without suspending while there is room; when the batcher is gone the item is dropped (the record
    // is stored all the same).
    models::LogBatchItem item{project_id, std::move(record.entry)};
    if (state.log_sender.try_send(item) == TrySend::full) (void)co_await state.log_sender.send(std::move(item));
  }
  if (batch.created_project) emit(app, kNewProject, models::to_json(*batch.created_project));
  for (const auto& bucket : batch.created_buckets)
    emit(app, kNewBucket, models::to_json(bucket));
}

// Under the state's lock: stores the queued batches, the task's own among them, in groups, and
// announces each stored batch. Returns when the task's own batch has been stored (or was already,
// by a task ahead of it).
asio::awaitable<void> store_queued(runtime::AsyncGuard<models::AppState>& state, models::IngestQueue& queue,
                                   const std::shared_ptr<models::PendingBatch>& mine) {
  const auto pool = state->pool;
  while (!mine->taken) {
    std::vector<std::shared_ptr<models::PendingBatch>> group = queue.take(kGroupRecordLimit);
    if (group.empty()) co_return;
    std::vector<models::PendingBatch*> batches;
    for (const auto& b : group)
      batches.push_back(b.get());
    // Named, not a temporary inside the co_await: GCC 12 mishandles such temporaries' lifetimes.
    auto job = [batches](db::Connection& conn) -> Result<std::vector<BatchResult>> {
      return services::ingest::store_batches(conn, services::ingest::known_rows_of(conn), batches);
    };
    Result<std::vector<BatchResult>> stored =
        co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
    bool fails = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
      models::PendingBatch& batch = *group[i];
      BatchResult result;
      if (stored.ok()) {
        result = std::move((*stored)[i]);
      } else {
        result.lost = batch.records.size();
        result.failure = stored.error();
      }
      batch.done = true;
      batch.lost = result.lost;
      const std::size_t received = batch.records.size();
      batch.records = {};  // the stored entries moved into the result; the rest goes now
      if (result.lost > 0) {
        const std::string& reason = result.failure ? result.failure->text : std::string("unknown");
        batch.failure = reason;
        std::fputs(fmt::format(kStoreFailedLine, result.lost, received, batch.project_id, reason).c_str(),
                   stderr);
        std::fflush(stderr);
        fails = fails || !result.failure || !db::concerns_only_the_statement(*result.failure);
      } else {
        fails = false;  // a later batch that stored whole shows the cause has gone
      }
      co_await announce(*state, batch.project_id, result);
    }
    queue.set_storing_fails(fails);
  }
}

asio::awaitable<void> run_ingestion(runtime::AsyncGuard<models::AppState> state,
                                    std::shared_ptr<models::IngestQueue> queue,
                                    std::shared_ptr<models::PendingBatch> mine,
                                    [[maybe_unused]] runtime::BudgetHold bytes,
                                    [[maybe_unused]] runtime::BudgetHold records) {
  co_await store_queued(state, *queue, mine);
  // The holds go back here, after the batch has been stored and announced.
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

asio::awaitable<runtime::BudgetHold> admit_log_body(std::size_t announced) {
  co_return co_await runtime::hold(pending_bytes(), decoding_cost(announced));
}

asio::awaitable<Response> handle_log_post(models::SharedAppState state, bh::fields headers, std::string body,
                                          runtime::BudgetHold admitted,
                                          std::shared_ptr<models::IngestQueue> queue) {
  std::string inflated;
  std::string_view text = body;
  if (announces_gzip(headers)) {
    // Measured first, so that the inflated text is held only once memory for it has been granted.
    const utils::Gunzipped size = utils::measure_gunzip_first_member(body, kInflateLimit);
    if (size.outcome == utils::Gunzipped::Outcome::too_large) co_return Response::empty(413);
    if (size.outcome != utils::Gunzipped::Outcome::ok) co_return Response::empty(400);
    if (decoding_cost(size.size) > admitted.units()) {
      // Given back before waiting, so that two such requests never wait for each other's units.
      admitted.reset();
      admitted = co_await runtime::hold(pending_bytes(), decoding_cost(size.size));
    }
    utils::Gunzipped g = utils::gunzip_first_member(body, kInflateLimit);
    if (g.outcome != utils::Gunzipped::Outcome::ok) co_return Response::empty(400);
    body = std::string();
    inflated = std::move(g.data);
    text = inflated;
  }
  Result<models::LogsRequest> read = models::read_logs_request(text, kMaxBatchRecords);
  if (!read.ok()) co_return Response::empty(read.error().text == models::kTooManyRecords ? 413 : 400);
  models::LogsRequest& request = *read;
  if (request.logs.empty() || request.project_id.empty()) co_return Response::empty(400);
  body = std::string();
  inflated = std::string();
  auto batch = std::make_shared<models::PendingBatch>();
  batch->records = services::ingest::prepare_records(request.project_id, std::move(request.logs));
  batch->project_id = std::move(request.project_id);
  admitted.shrink_to(services::ingest::held_bytes(batch->records));
  // Bounded backlog: while too many accepted records wait to be stored, this answer waits too.
  runtime::BudgetHold records = co_await runtime::hold(pending_records(), batch->records.size());

  const bool report = queue->storing_fails();
  queue->push(batch);
  const auto executor = co_await asio::this_coro::executor;
  if (report) {
    // Storing failed last time: this batch is stored before the answer, which tells how it went.
    runtime::AsyncGuard<models::AppState> guard = co_await state->lock();
    co_await store_queued(guard, *queue, batch);
    guard.unlock();
    if (batch->lost > 0) co_return Response::text(503, fmt::format(kStoringFails, batch->failure));
    co_return Response::json(kAccepted);
  }
  // Queued on the state's lock now, so that a later request is served after it.
  auto& mutex = *state;
  mutex.lock(asio::bind_executor(
      executor, [executor, queue = std::move(queue), batch = std::move(batch), bytes = std::move(admitted),
                 records = std::move(records)](runtime::AsyncGuard<models::AppState> guard) mutable {
        asio::co_spawn(executor,
                       run_ingestion(std::move(guard), std::move(queue), std::move(batch), std::move(bytes),
                                     std::move(records)),
                       asio::detached);
      }));
  co_return Response::json(kAccepted);
}

}  // namespace brevane::http
