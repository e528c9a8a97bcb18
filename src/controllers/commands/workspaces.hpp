/*
 * Declares the workspace commands that the command table binds to their names. They share one
 * signature, so the listing takes arguments it does not use.
 */
#pragma once

#include "controllers/commands/context.hpp"

namespace brevane::commands::workspaces {

[[nodiscard]] Result<std::string> get_workspaces(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> create_workspace(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> update_workspace(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> delete_workspace(const Context& context, const Args& args);
// Takes the updates as one list, not one call per workspace.
[[nodiscard]] Result<std::string> reorder_workspaces(const Context& context, const Args& args);

}  // namespace brevane::commands::workspaces
