#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controllers/commands/context.hpp"
#include "utils/json_writer.hpp"

namespace brevane::commands {

// The JSON texts of the plain answers.
[[nodiscard]] inline std::string json_string(std::string_view text) {
  std::string out;
  utils::append_json_string(out, text);
  return out;
}

[[nodiscard]] inline std::string json_opt_string(const std::optional<std::string>& text) {
  return text ? json_string(*text) : std::string(kNull);
}

[[nodiscard]] inline std::string json_i64(std::int64_t value) {
  return std::to_string(value);
}

// null for a body that produces nothing, or its error.
[[nodiscard]] inline Result<std::string> null_or(Status status) {
  if (!status.ok()) return std::move(status).error();
  return std::string(kNull);
}

}  // namespace brevane::commands
