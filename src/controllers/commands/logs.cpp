/*
 * Serves the page's calls that read, count and delete log entries. The functions turn arguments
 * into typed values, run one service call on a pooled connection and encode the result as a JSON
 * record, number or null. The filtered list and the count also hand the call's cancellation to the
 * pool; the deletions do not, so a cancel from the page does not reach them that way.
 */
#include "controllers/commands/logs.hpp"

#include "controllers/commands/answer.hpp"
#include "controllers/commands/id_args.hpp"
#include "models/get_log_count_params.hpp"
#include "models/get_logs_params.hpp"
#include "services/logs.hpp"

namespace brevane::commands::logs {

namespace svc = services::logs;

Result<std::string> get_logs(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto params,
                     args.record<models::GetLogsParams>("params", models::read_get_logs_params));
  BREVANE_TRY_ASSIGN(const auto entries, context.pool->run(*context.cancel, [&](db::Connection& conn) {
    return svc::get_filtered(conn, params);
  }));
  return models::to_json(entries);
}

// Runs apart from get_logs, so logs that arrive between the two calls can make the count and the
// list disagree.
Result<std::string> get_log_count(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto params,
                     args.record<models::GetLogCountParams>("params", models::read_get_log_count_params));
  BREVANE_TRY_ASSIGN(const auto count, context.pool->run(*context.cancel, [&](db::Connection& conn) {
    return svc::count_filtered(conn, params);
  }));
  return json_i64(count);
}

Result<std::string> get_log_by_id(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto id, log_id(args, "logId"));
  BREVANE_TRY_ASSIGN(const auto entry,
                     context.pool->run([&](db::Connection& conn) { return svc::get_by_id(conn, id); }));
  // An id that matches no entry is a normal answer, null, and not an error.
  return entry ? models::to_json(*entry) : std::string(kNull);
}

Result<std::string> delete_logs(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto ids, log_ids(args, "ids"));
  // With nothing to delete the call succeeds at once, without taking a connection or handing the
  // service an empty list.
  if (ids.empty()) return std::string(kNull);
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::remove(conn, ids); }));
}

// Both ids are optional and reach the service as read, absent ones as empty optionals. The answer
// is the number the service reports as deleted.
Result<std::string> clear_logs(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, opt_text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto bucket_id, opt_text_id<models::BucketId>(args, "bucketId"));
  BREVANE_TRY_ASSIGN(const auto deleted, context.pool->run([&](db::Connection& conn) {
    return svc::clear(conn, project_id, bucket_id);
  }));
  return json_i64(deleted);
}

Result<std::string> clear_all_logs(const Context& context, const Args& /*args*/) {
  BREVANE_TRY_ASSIGN(const auto deleted,
                     context.pool->run([](db::Connection& conn) { return svc::clear_all(conn); }));
  return json_i64(deleted);
}

Result<std::string> clear_all_data(const Context& context, const Args& /*args*/) {
  return null_or(context.pool->run([](db::Connection& conn) { return svc::clear_all_data(conn); }));
}

}  // namespace brevane::commands::logs
