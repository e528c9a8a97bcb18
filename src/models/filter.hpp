#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "utils/json_value.hpp"
#include "utils/json_writer.hpp"

namespace brevane::models {

// A saved filter or a folder of filters of a project.
struct Filter {
  std::string id{};
  std::string project_id{};
  std::optional<std::string> parent_id{};
  std::string type{};  // "filter" or "folder"
  std::string name{};
  // The stored criteria as the interface wrote them, kept as a generic value (not read as FilterConfig).
  std::optional<utils::JsonValue> filter_config{};
  std::int32_t position = 0;

  friend bool operator==(const Filter&, const Filter&) = default;
};

void write_json(utils::JsonWriter& w, const Filter& value);
void write_json(utils::JsonWriter& w, std::span<const Filter> values);
[[nodiscard]] std::string to_json(const Filter& value);
[[nodiscard]] std::string to_json(std::span<const Filter> values);

}  // namespace brevane::models
