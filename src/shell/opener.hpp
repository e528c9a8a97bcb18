#pragma once

#include <string_view>

#include "utils/result.hpp"

namespace brevane::shell {

// Opens the URL with the desktop's default handler, if the opener's scope allows it (mailto:, tel:,
// http:, https:). The handler is started by GIO from its desktop entry, never through a shell.
Status open_url(std::string_view url);

}  // namespace brevane::shell
