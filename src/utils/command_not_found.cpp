/*
 * Builds the not_found error, putting the requested name into the message exactly as given,
 * without quotes or escaping.
 */
#include "utils/command_not_found.hpp"

#include <fmt/format.h>

namespace brevane::utils {

namespace {
constexpr auto kCommandNotFound = "Command {} not found";
}  // namespace

Error command_not_found(std::string_view name) {
  return make_error(ErrorKind::not_found, fmt::format(kCommandNotFound, name));
}

}  // namespace brevane::utils
