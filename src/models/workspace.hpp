/*
 * Declares a plain workspace record and the functions that write one or several as JSON.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// A group of projects.
struct Workspace {
  std::string id{};
  std::string name{};
  std::optional<std::string> icon{};
  std::int32_t position = 0;
  bool is_default = false;
  std::string created_at{};

  // Compares every field, position included, so a workspace that was only moved is no longer equal
  // to its earlier copy.
  friend bool operator==(const Workspace&, const Workspace&) = default;
};

void write_json(utils::JsonWriter& w, const Workspace& value);
void write_json(utils::JsonWriter& w, std::span<const Workspace> values);
[[nodiscard]] std::string to_json(const Workspace& value);
[[nodiscard]] std::string to_json(std::span<const Workspace> values);

}  // namespace brevane::models
