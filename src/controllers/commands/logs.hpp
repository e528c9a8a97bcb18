/*
 * Declares the log commands that the command table binds to their names. The bodies share one
 * signature, so those that need no arguments still take them.
 */
#pragma once

#include "controllers/commands/context.hpp"

namespace brevane::commands::logs {

[[nodiscard]] Result<std::string> get_logs(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> get_log_count(const Context& context, const Args& args);
// Answers null when no entry has the id.
[[nodiscard]] Result<std::string> get_log_by_id(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> delete_logs(const Context& context, const Args& args);
// Answers a number, whereas delete_logs answers null.
[[nodiscard]] Result<std::string> clear_logs(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> clear_all_logs(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> clear_all_data(const Context& context, const Args& args);

}  // namespace brevane::commands::logs
