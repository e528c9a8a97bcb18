/*
 * Takes a posted log batch from raw body to submitted records while charging its memory to one
 * shared budget. admit_log_body takes the first hold, sized from the announced length, and
 * handle_log_post receives it as `admitted`. The handler raises that hold if a gzip body inflates
 * to more than it covers, lowers it once the records are built, and hands it over with them.
 */
#include "controllers/http/ingestion.hpp"

#include <optional>

#include <fmt/format.h>

#include "runtime/async_budget.hpp"
#include "services/ingest_records.hpp"
#include "services/ingestion.hpp"
#include "utils/gzip.hpp"

namespace brevane::http {

namespace asio = boost::asio;
namespace bh = boost::beast::http;

namespace {

runtime::AsyncBudget& pending_bytes() {
  // One budget for the whole process, created on first use, so that all requests are charged
  // against the same limit.
  static runtime::AsyncBudget budget(kPendingByteLimit);
  return budget;
}

std::size_t decoding_cost(std::size_t text_bytes) {
  // A 55-byte record is charged 55 * 32 = 1760 bytes.
  return text_bytes * kDecodedBytesPerTextByte;
}

}  // namespace

bool announces_gzip(const bh::fields& headers) {
  const auto it = headers.find(bh::field::content_encoding);
  if (it == headers.end()) return false;
  const std::string_view value = it->value();
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    // One byte outside tab and printable ASCII makes the whole value count as not gzip, and the
    // body is then read as plain text.
    if (b != '\t' && (b < 0x20 || b > 0x7E)) return false;
  }
  return value.find("gzip") != std::string_view::npos;
}

asio::awaitable<runtime::BudgetHold> admit_log_body(std::size_t announced) {
  co_return co_await runtime::hold(pending_bytes(), decoding_cost(announced));
}

asio::awaitable<Response> handle_log_post(services::SharedAppState state, bh::fields headers, std::string body,
                                          runtime::BudgetHold admitted,
                                          std::shared_ptr<services::ingest::IngestQueue> queue) {
  std::string inflated;
  std::string_view text = body;
  if (announces_gzip(headers)) {
    // Measured first, so that the inflated text is held only once memory for it has been granted.
    const utils::Gunzipped size = utils::measure_gunzip_first_member(body, kInflateLimit);
    if (size.outcome == utils::Gunzipped::Outcome::too_large) co_return Response::empty(413);
    if (size.outcome != utils::Gunzipped::Outcome::ok) co_return Response::empty(400);
    // If the hold has 32 MiB and the text measures 3 MiB, decoding costs 96 MiB and a new hold is
    // needed; a hold that is large enough is kept.
    if (decoding_cost(size.size) > admitted.units()) {
      // Given back before waiting, so that two such requests never wait for each other's units.
      admitted.reset();
      admitted = co_await runtime::hold(pending_bytes(), decoding_cost(size.size));
    }
    utils::Gunzipped g = utils::gunzip_first_member(body, kInflateLimit);
    if (g.outcome != utils::Gunzipped::Outcome::ok) co_return Response::empty(400);
    // The compressed bytes are no longer needed. `text` still points at them until it is set to
    // the inflated text below.
    body = std::string();
    inflated = std::move(g.data);
    text = inflated;
  }
  Result<models::LogsRequest> read = models::read_logs_request(text, kMaxBatchRecords);
  if (!read.ok()) co_return Response::empty(read.error().kind == ErrorKind::too_large ? 413 : 400);
  models::LogsRequest& request = *read;
  if (request.logs.empty() || request.project_id.empty()) co_return Response::empty(400);
  // Both texts are freed before the records are built, so that they do not add to the peak; `text`
  // must not be read from here on.
  body = std::string();
  inflated = std::string();
  std::vector<services::ingest::IngestRecord> records =
      services::ingest::prepare_records(request.project_id, std::move(request.logs));
  // This has to come before the call below, which moves both the records and the hold away.
  admitted.shrink_to(services::ingest::held_bytes(records));
  auto submitted =
      services::ingest::submit_batch(std::move(state), std::move(queue), std::move(request.project_id),
                                     std::move(records), std::move(admitted));
  const std::optional<std::string> failure = co_await std::move(submitted);
  if (failure) co_return Response::text(503, fmt::format(kStoringFails, *failure));
  co_return Response::json(kAccepted);
}

}  // namespace brevane::http
