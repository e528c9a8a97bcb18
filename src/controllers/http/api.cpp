/*
 * Answers HTTP reads of projects, buckets and logs as coroutines. A handler checks its input
 * first, then copies the pool from the shared state, awaits one database job and passes the result
 * through a common step that picks the JSON or the error response. Bad input thus returns 400
 * without touching the pool. State and request are taken by value so that they live in the
 * coroutine's frame while it is suspended.
 */
#include "controllers/http/api.hpp"

#include <fmt/format.h>
#include <boost/asio/use_awaitable.hpp>

#include "controllers/http/query_string.hpp"
#include "controllers/pool_handle.hpp"
#include "db/async.hpp"
#include "services/buckets.hpp"
#include "services/logs.hpp"
#include "services/projects.hpp"
#include "utils/json_writer.hpp"

namespace brevane::http {

namespace asio = boost::asio;

namespace {

using controllers::copy_pool;

constexpr auto kBadQuery = "Failed to deserialize query string: {}";
constexpr auto kBadPath = "Invalid URL: Invalid UTF-8 in `projectId`";

// Shared by the filtered and the tail endpoint, so both answer in the same shape.
std::string logs_response(const services::logs::LogPage& page) {
  std::string out;
  utils::JsonWriter w(out);
  w.begin_object().key("logs");
  models::write_json(w, std::span<const models::LogEntry>(page.logs));
  // Counts the logs in this page, not all that match: 50 entries with more in the store give count
  // 50 and hasMore true.
  w.key("count").i64(static_cast<std::int64_t>(page.logs.size()));
  w.key("hasMore").boolean(page.has_more);
  w.end_object();
  return out;
}

// Calls write only on success, so the writers never have to deal with an error.
template <class T, class Write>
Response answer(const Result<T>& result, Write write) {
  // Whatever failed answers 500 with an empty body: what failed stays in the server (a store's text is not
  // for callers).
  if (!result.ok()) return Response::empty(500);
  return Response::json(write(*result));
}

}  // namespace

asio::awaitable<Response> handle_get_projects(services::SharedAppState state, Request) {
  auto pool = co_await copy_pool(state);
  auto job = [](db::Connection& conn) { return services::projects::list(conn); };
  // The job is given *pool, so the local handle has to stay in place until the await ends.
  auto projects = co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
  co_return answer(projects, [](const auto& list) { return models::to_json(std::span(list)); });
}

asio::awaitable<Response> handle_get_buckets(services::SharedAppState state, Request req) {
  // Decoding gives no value when the bytes are not valid UTF-8, and the caller gets a 400.
  std::optional<std::string> project_id = percent_decode_utf8(req.path_param);
  if (!project_id) co_return Response::text(400, kBadPath);
  auto pool = co_await copy_pool(state);
  // The job owns its id by move. project_id must not be read after this line.
  auto job = [id = models::ProjectId{std::move(*project_id)}](db::Connection& conn) {
    return services::buckets::list(conn, id);
  };
  auto buckets = co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
  co_return answer(buckets, [](const auto& list) { return models::to_json(std::span(list)); });
}

asio::awaitable<Response> handle_get_logs_api(services::SharedAppState state, Request req) {
  Result<models::LogsQuery> query = read_logs_query_string(req.query);
  // Unlike a database error, the parse error's text is sent to the caller, as it concerns their
  // own input.
  if (!query.ok()) co_return Response::text(400, fmt::format(kBadQuery, query.error().text));
  auto pool = co_await copy_pool(state);
  auto job = [q = std::move(*query)](db::Connection& conn) { return services::logs::query_filtered(conn, q); };
  auto page = co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
  co_return answer(page, logs_response);
}

asio::awaitable<Response> handle_get_logs_tail(services::SharedAppState state, Request req) {
  Result<TailQuery> query = read_tail_query_string(req.query);
  if (!query.ok()) co_return Response::text(400, fmt::format(kBadQuery, query.error().text));
  // The limit is settled before the job is made, which then carries a plain number.
  const std::int64_t limit = services::logs::tail_limit(query->limit);
  auto pool = co_await copy_pool(state);
  auto job = [limit, level = std::move(query->level)](db::Connection& conn) {
    return services::logs::query_tail(conn, limit, level);
  };
  auto page = co_await db::async_run(*pool, std::move(job), asio::use_awaitable);
  co_return answer(page, logs_response);
}

}  // namespace brevane::http
