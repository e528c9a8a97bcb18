/*
 * Declares the command that answers one project's tag values.
 */
#pragma once

#include "controllers/commands/context.hpp"

namespace brevane::commands::tags {

[[nodiscard]] Result<std::string> get_tag_values(const Context& context, const Args& args);

}  // namespace brevane::commands::tags
