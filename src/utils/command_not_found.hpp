#pragma once

#include <string_view>

#include "utils/result.hpp"

namespace brevane::utils {

// What the page's invoke() gets for a name that is neither a command nor a shell operation, wherever
// along the bridge that is found out (the shell, its permission check, the command dispatcher).
[[nodiscard]] Error command_not_found(std::string_view name);

}  // namespace brevane::utils
