/*
 * Turns a tool call into one database read and a text answer. call_mcp_tool picks a coroutine by
 * name; that coroutine reads its arguments, hands a job owning what it needs to a pool worker
 * through on_pool, and formats the rows once it resumes. Failures travel as the error side of
 * Outcome, and a missing projectId ends the call before a job is queued.
 */
#include "controllers/mcp/tools.hpp"

#include <fmt/format.h>

#include <boost/asio/use_awaitable.hpp>
#include <iterator>
#include <nlohmann/json.hpp>

#include "controllers/mcp/tool_arguments.hpp"
#include "db/async.hpp"
#include "services/buckets.hpp"
#include "services/logs.hpp"
#include "services/projects.hpp"
#include "utils/log_text.hpp"

namespace brevane::mcp {
namespace {

using Json = nlohmann::json;
using Outcome = Result<std::string>;

constexpr auto kMissingProjectId = "Missing required parameter: projectId";

// Marks the problem as one of input, ErrorKind::invalid, while a failed job keeps the error it
// came with.
Error failure(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

// Runs one service call on a pooled connection without blocking the request's thread. The job is always a
// named local: g++ 12 relocates a capturing lambda written inside a co_await expression bitwise, which
// corrupts captured strings.
template <class Fn>
auto on_pool(db::Pool& pool, Fn&& fn) {
  // A connection that could not be had, or an exception thrown inside the job, comes back in the
  // awaited Result, so the tools test ok() and need no try block.
  return db::async_run(pool, std::forward<Fn>(fn), boost::asio::use_awaitable);
}

boost::asio::awaitable<Outcome> list_projects(db::Pool& pool) {
  auto job = [](db::Connection& conn) { return services::projects::list(conn, std::nullopt); };
  auto projects = co_await on_pool(pool, std::move(job));
  if (!projects.ok()) co_return std::move(projects).error();
  // An empty list is a successful answer with its own sentence, not an error.
  if (projects->empty()) co_return std::string("No projects found.");
  std::string text = fmt::format("Found {} project(s):\n", projects->size());
  for (const auto& project : *projects) {
    fmt::format_to(std::back_inserter(text), "- {} (name: \"{}\", workspace: {})\n", project.id, project.name,
                   project.workspace_id);
  }
  co_return text;
}

boost::asio::awaitable<Outcome> list_buckets(db::Pool& pool, const Json& arguments) {
  auto project_id = text_argument(arguments, "projectId");
  if (!project_id) co_return failure(kMissingProjectId);
  // The id is copied into the job, because the reply text still needs project_id after the await.
  auto job = [id = models::ProjectId{*project_id}](db::Connection& conn) {
    return services::buckets::list(conn, id);
  };
  auto buckets = co_await on_pool(pool, std::move(job));
  if (!buckets.ok()) co_return std::move(buckets).error();
  if (buckets->empty()) co_return fmt::format("No buckets found for project '{}'.", *project_id);
  std::string text = fmt::format("Found {} bucket(s) for project '{}':\n", buckets->size(), *project_id);
  for (const auto& bucket : *buckets)
    fmt::format_to(std::back_inserter(text), "- {}\n", bucket.name);
  co_return text;
}

boost::asio::awaitable<Outcome> query_logs(db::Pool& pool, const Json& arguments) {
  auto project_id = text_argument(arguments, "projectId");
  if (!project_id) co_return failure(kMissingProjectId);
  models::LogsQuery query;
  // Can be moved out, unlike in list_buckets, as nothing after the query names the project.
  query.project_id = std::move(*project_id);
  query.tags = tags_argument(arguments, "tags");
  query.level = text_argument(arguments, "level");
  query.bucket = text_argument(arguments, "bucket");
  query.search = text_argument(arguments, "search");
  query.limit = integer_argument(arguments, "limit");
  query.since = integer_argument(arguments, "since");
  query.until = integer_argument(arguments, "until");
  // No paging to older logs through this tool: beforeId stays empty.
  auto job = [query = std::move(query)](db::Connection& conn) {
    return services::logs::query_filtered(conn, query);
  };
  auto page = co_await on_pool(pool, std::move(job));
  if (!page.ok()) co_return std::move(page).error();
  co_return utils::format_logs_text(page->logs, page->has_more);
}

boost::asio::awaitable<Outcome> tail_logs(db::Pool& pool, const Json& arguments) {
  // No project is asked for here: only the row limit and the level reach the query.
  const std::int64_t row_limit = services::logs::tail_limit(integer_argument(arguments, "limit"));
  auto job = [row_limit, level = text_argument(arguments, "level")](db::Connection& conn) {
    return services::logs::query_tail(conn, row_limit, level);
  };
  auto page = co_await on_pool(pool, std::move(job));
  if (!page.ok()) co_return std::move(page).error();
  co_return utils::format_logs_text(page->logs, page->has_more);
}

}  // namespace

// The pool and the arguments are taken by value so that this coroutine's frame owns them. The tool
// coroutines hold mere references, which stay valid across their suspensions because each is
// awaited here to its end.
boost::asio::awaitable<Outcome> call_mcp_tool(std::shared_ptr<db::Pool> pool, std::string name,
                                              Json arguments) {
  if (name == "list_projects") co_return co_await list_projects(*pool);
  if (name == "list_buckets") co_return co_await list_buckets(*pool, arguments);
  if (name == "query_logs") co_return co_await query_logs(*pool, arguments);
  if (name == "tail_logs") co_return co_await tail_logs(*pool, arguments);
  // Names are compared exactly, so "List_Projects" ends here too.
  co_return failure(fmt::format("Unknown tool: {}", name));
}

}  // namespace brevane::mcp
