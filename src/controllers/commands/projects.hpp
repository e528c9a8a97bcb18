/*
 * Declares the project commands that the command table binds to their names. All take the call's
 * context and arguments and answer with JSON text or an error.
 */
#pragma once

#include "controllers/commands/context.hpp"

namespace brevane::commands::projects {

[[nodiscard]] Result<std::string> get_projects(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> rename_project(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> move_project_to_workspace(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> delete_project(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> get_project_settings(const Context& context, const Args& args);
// Needs autoDeleteOldLogs in each call; only logRetentionDays may be left out.
[[nodiscard]] Result<std::string> update_project_settings(const Context& context, const Args& args);

}  // namespace brevane::commands::projects
