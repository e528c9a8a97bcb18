/*
 * Declares the filter commands that the command table binds to their names. They share one
 * signature so that the table can hold them as bodies.
 */
#pragma once

#include "controllers/commands/context.hpp"

namespace brevane::commands::filters {

[[nodiscard]] Result<std::string> get_filters(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> create_filter(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> update_filter(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> delete_filter(const Context& context, const Args& args);

}  // namespace brevane::commands::filters
