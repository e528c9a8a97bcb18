#include "controllers/commands/logs.hpp"

#include "controllers/commands/answer.hpp"
#include "models/get_log_count_params.hpp"
#include "models/get_logs_params.hpp"
#include "queries/logs.hpp"
#include "services/logs.hpp"

namespace brevane::commands::logs {

namespace svc = services::logs;

Result<std::string> get_logs(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto params,
                     args.record<models::GetLogsParams>("params", models::read_get_logs_params));
  const auto sql = queries::logs::get_filtered(params);
  BREVANE_TRY_ASSIGN(const auto entries, context.pool->run([&](db::Connection& conn) {
    return conn.fetch_all<models::LogEntry>(sql.sql(), sql.binds(), queries::logs::log_row_to_entry);
  }));
  return models::to_json(entries);
}

Result<std::string> get_log_count(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto params,
                     args.record<models::GetLogCountParams>("params", models::read_get_log_count_params));
  const auto sql = queries::logs::count_filtered(params);
  BREVANE_TRY_ASSIGN(const auto count, context.pool->run([&](db::Connection& conn) {
    return conn.fetch_optional<std::int64_t>(sql.sql(), sql.binds(),
                                             [](const db::Row& row) { return row.i64(0); });
  }));
  return json_i64(count.value_or(0));
}

Result<std::string> get_log_by_id(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const std::int64_t id, args.i64("logId"));
  BREVANE_TRY_ASSIGN(const auto entry, context.pool->run([&](db::Connection& conn) {
    return queries::logs::get_by_id(conn, id);
  }));
  return entry ? models::to_json(*entry) : std::string(kNull);
}

Result<std::string> delete_logs(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto ids, args.i64_list("ids"));
  if (ids.empty()) return std::string(kNull);
  return null_or(
      context.pool->run([&](db::Connection& conn) { return queries::logs::delete_by_ids(conn, ids); }));
}

Result<std::string> clear_logs(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, args.opt_text("projectId"));
  BREVANE_TRY_ASSIGN(const auto bucket_id, args.opt_text("bucketId"));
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
