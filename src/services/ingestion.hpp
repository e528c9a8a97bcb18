#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "runtime/async_budget.hpp"
#include "services/app_state.hpp"
#include "services/ingest_queue.hpp"

namespace brevane::services::ingest {

// Records accepted but not yet stored, across all requests; past it a new batch waits before it is queued.
// About a second of storing, so that what a crash can lose and what a reader waits behind stays short.
constexpr std::size_t kPendingRecordLimit = 10'000;
// At most this many records are stored in one transaction when several batches wait.
constexpr std::size_t kGroupRecordLimit = 10'000;

// Emitted once for each stored record that brings a new tag value; the payload is the project id.
constexpr auto kTagsUpdatedEvent = "brevane-tags-updated";

constexpr auto kInsertedLine = "[LOG] Inserted log id={}, msg={}\n";
// Printed once per batch that lost records, on standard error.
constexpr auto kStoreFailedLine = "Failed to store {} of {} log records for project {}: {}\n";

// Queues an accepted batch (prepared records) for storing, waiting first while too many accepted records
// wait to be stored. An ingestion task under the state's lock stores it with the batches queued around it
// and then announces it: console lines, events to the pages, items of the live channel, in record order.
// Normally the task is only queued on the lock, and the answer is nullopt at once. While storing fails
// (the queue tells), the batch is stored before this returns, and the answer is why records of it could
// not be stored, if any could not. `held` is the memory granted to the batch: it goes back once stored.
// `queue` holds the batches of one state.
[[nodiscard]] boost::asio::awaitable<std::optional<std::string>> submit_batch(
    SharedAppState state, std::shared_ptr<IngestQueue> queue, std::string project_id,
    std::vector<IngestRecord> records, runtime::BudgetHold held);

}  // namespace brevane::services::ingest
