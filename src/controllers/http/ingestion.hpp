#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/fields.hpp>

#include "controllers/http/router.hpp"
#include "models/logs_request.hpp"
#include "runtime/async_budget.hpp"
#include "services/app_state.hpp"
#include "services/ingest_queue.hpp"

namespace brevane::http {

// A gzip body may inflate to this much; beyond it the batch is refused with 413.
constexpr std::size_t kInflateLimit = 64 * 1024 * 1024;
// A batch of more records is refused with 413: decoded, it would take more memory than the bound below.
constexpr std::size_t kMaxBatchRecords = 100'000;
// Memory that bodies being read and decoded, and accepted records waiting to be stored, may take
// together; past it a request waits before its body is read, so that TCP holds the client back.
constexpr std::size_t kPendingByteLimit = 128 * 1024 * 1024;
// What decoding may cost per byte of JSON text: tiny records (some 55 bytes each) take about this much
// as C++ objects while they are read and made ready.
constexpr std::size_t kDecodedBytesPerTextByte = 32;

constexpr auto kAccepted = R"({"processed":0,"status":"ok"})";
// The 503 answer of POST /logs while storing fails.
constexpr auto kStoringFails = "Logs cannot be stored at the moment: {}";

// Whether the first content-encoding header (printable ASCII only) contains "gzip".
[[nodiscard]] bool announces_gzip(const boost::beast::http::fields& headers);

// Waits until a POST /logs body of `announced` bytes (the body limit when not announced) may be read.
[[nodiscard]] boost::asio::awaitable<runtime::BudgetHold> admit_log_body(std::size_t announced);

// POST /logs: reads the batch, starts its ingestion task and answers 200 at once, or 400 (413 for a
// body that inflates too far or holds too many records) with an empty body. While storing fails, the
// request waits for its own batch and answers 503 with a short text when it could not be stored.
// `admitted` holds the memory granted to the body before it was read; `queue` is the route's own,
// for the batches of one state.
[[nodiscard]] boost::asio::awaitable<Response> handle_log_post(
    services::SharedAppState state, boost::beast::http::fields headers, std::string body,
    runtime::BudgetHold admitted, std::shared_ptr<services::ingest::IngestQueue> queue);

}  // namespace brevane::http
