/*
 * Declares a plain project record and the functions that write one or several as JSON.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// A project (the SDK's project id is its id).
struct Project {
  std::string id{};
  std::string workspace_id{};
  std::string name{};
  std::string created_at{};

  // Defaulted, so a new field joins the comparison by itself, while `write_json` must be extended
  // by hand.
  friend bool operator==(const Project&, const Project&) = default;
};

void write_json(utils::JsonWriter& w, const Project& value);
void write_json(utils::JsonWriter& w, std::span<const Project> values);
[[nodiscard]] std::string to_json(const Project& value);
[[nodiscard]] std::string to_json(std::span<const Project> values);

}  // namespace brevane::models
