#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/fields.hpp>

#include "controllers/http/router.hpp"
#include "models/app_state.hpp"
#include "models/logs_request.hpp"

namespace brevane::http {

// A gzip body may inflate to this much; beyond it the batch is refused with 413.
constexpr std::size_t kInflateLimit = 64 * 1024 * 1024;
// Records accepted but not yet stored, across all requests; past it POST /logs waits before answering.
constexpr std::size_t kPendingRecordLimit = 200'000;

constexpr auto kAccepted = R"({"processed":0,"status":"ok"})";
constexpr auto kInsertedLine = "[LOG] Inserted log id={}, msg={}\n";

// Whether the first content-encoding header (printable ASCII only) contains "gzip".
[[nodiscard]] bool announces_gzip(const boost::beast::http::fields& headers);

// POST /logs: reads the batch, starts its ingestion task and answers 200 at once, or 400 (413 for a
// body that inflates too far) with an empty body.
[[nodiscard]] boost::asio::awaitable<Response> handle_log_post(models::SharedAppState state,
                                                               boost::beast::http::fields headers,
                                                               std::string body);

// Queues the task on the state's lock now (so that a later request is served after it), then stores
// the batch and releases its console lines, events and channel items in order.
void start_ingestion_task(const boost::asio::any_io_executor& executor, models::SharedAppState state,
                          std::string project_id, std::vector<models::SdkLogEntry> logs);

}  // namespace brevane::http
