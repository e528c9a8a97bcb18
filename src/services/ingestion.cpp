#include "services/ingestion.hpp"

#include <cstdio>

#include <fmt/format.h>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "db/async.hpp"
#include "db/errors.hpp"
#include "services/ingest_store.hpp"
#include "shell/app_handle.hpp"
#include "utils/json_writer.hpp"

namespace brevane::services::ingest {

namespace asio = boost::asio;

namespace {

constexpr auto kNewProject = "brevane-new-project";
constexpr auto kNewBucket = "brevane-new-bucket";

runtime::AsyncBudget& pending_records() {
  static runtime::AsyncBudget budget(kPendingRecordLimit);
  return budget;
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
asio::awaitable<void> announce(AppState& state, const std::string& project_id, BatchResult& result) {
  auto& batch = result.stored;
  print_inserted(batch.records);
  shell::AppHandle* app = state.app_handle.get();
  std::string project_json;
  utils::append_json_string(project_json, project_id);
  using TrySend = runtime::Sender<LogBatchItem>::TrySend;
  for (auto& record : batch.records) {
    if (record.new_tag_value) emit(app, kTagsUpdatedEvent, project_json);
    // Without suspending while there is room; when the batcher is gone the item is dropped (the record
    // is stored all the same).
    LogBatchItem item{project_id, std::move(record.entry)};
    if (state.log_sender.try_send(item) == TrySend::full) (void)co_await state.log_sender.send(std::move(item));
  }
  if (batch.created_project) emit(app, kNewProject, models::to_json(*batch.created_project));
  for (const auto& bucket : batch.created_buckets)
    emit(app, kNewBucket, models::to_json(bucket));
}

// Under the state's lock: stores the queued batches, the task's own among them, in groups, and
// announces each stored batch. Returns when the task's own batch has been stored (or was already,
// by a task ahead of it).
asio::awaitable<void> store_queued(runtime::AsyncGuard<AppState>& state, IngestQueue& queue,
                                   const std::shared_ptr<PendingBatch>& mine) {
  const auto pool = state->pool;
  while (!mine->taken) {
    std::vector<std::shared_ptr<PendingBatch>> group = queue.take(kGroupRecordLimit);
    if (group.empty()) co_return;
    std::vector<PendingBatch*> batches;
    for (const auto& b : group)
      batches.push_back(b.get());
    // Named, not a temporary inside the co_await: GCC 12 mishandles such temporaries' lifetimes.
    auto job = [batches](db::Connection& conn) -> Result<std::vector<BatchResult>> {
      return store_batches(conn, known_rows_of(conn), batches);
    };
    Result<std::vector<BatchResult>> stored =
        co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
    bool fails = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
      PendingBatch& batch = *group[i];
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

asio::awaitable<void> run_ingestion(runtime::AsyncGuard<AppState> state, std::shared_ptr<IngestQueue> queue,
                                    std::shared_ptr<PendingBatch> mine,
                                    [[maybe_unused]] runtime::BudgetHold bytes,
                                    [[maybe_unused]] runtime::BudgetHold records) {
  co_await store_queued(state, *queue, mine);
  // The holds go back here, after the batch has been stored and announced.
}

}  // namespace

asio::awaitable<std::optional<std::string>> submit_batch(SharedAppState state,
                                                         std::shared_ptr<IngestQueue> queue,
                                                         std::string project_id,
                                                         std::vector<IngestRecord> records,
                                                         runtime::BudgetHold held) {
  auto batch = std::make_shared<PendingBatch>();
  batch->records = std::move(records);
  batch->project_id = std::move(project_id);
  // Bounded backlog: while too many accepted records wait to be stored, this waits too.
  runtime::BudgetHold waiting = co_await runtime::hold(pending_records(), batch->records.size());

  const bool report = queue->storing_fails();
  queue->push(batch);
  const auto executor = co_await asio::this_coro::executor;
  if (report) {
    // Storing failed last time: this batch is stored before the answer, which tells how it went.
    runtime::AsyncGuard<AppState> guard = co_await state->lock();
    co_await store_queued(guard, *queue, batch);
    guard.unlock();
    if (batch->lost > 0) co_return batch->failure;
    co_return std::nullopt;
  }
  // Queued on the state's lock now, so that a later request is served after it.
  auto& mutex = *state;
  mutex.lock(asio::bind_executor(
      executor, [executor, queue = std::move(queue), batch = std::move(batch), bytes = std::move(held),
                 waiting = std::move(waiting)](runtime::AsyncGuard<AppState> guard) mutable {
        asio::co_spawn(executor,
                       run_ingestion(std::move(guard), std::move(queue), std::move(batch), std::move(bytes),
                                     std::move(waiting)),
                       asio::detached);
      }));
  co_return std::nullopt;
}

}  // namespace brevane::services::ingest
