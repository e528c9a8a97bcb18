/*
 * Builds the error texts for arguments that are absent or unreadable, always of kind invalid.
 */
#include "controllers/commands/args.hpp"

#include <fmt/format.h>

namespace brevane::commands {
namespace {

constexpr auto kInvalidArgs = "invalid args `{}` for command `{}`: {}";
constexpr auto kMissingKey = "command {} missing required key {}";

}  // namespace

// Only the reason's text is kept, its kind is dropped.
Error Args::invalid(std::string_view key, Error reason, std::string_view /*expected*/) const {
  return make_error(ErrorKind::invalid, fmt::format(kInvalidArgs, key, command_, reason.text));
}

// Goes through invalid(), so the command appears twice in the final text.
Error Args::missing(std::string_view key, std::string_view expected) const {
  return invalid(key, make_error(ErrorKind::invalid, fmt::format(kMissingKey, command_, key)), expected);
}

}  // namespace brevane::commands
