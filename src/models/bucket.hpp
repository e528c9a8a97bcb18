#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// A bucket of a project; its id is the project id, ":" and the name.
struct Bucket {
  std::string id{};
  std::string project_id{};
  std::string name{};
  std::string created_at{};

  friend bool operator==(const Bucket&, const Bucket&) = default;
};

void write_json(utils::JsonWriter& w, const Bucket& value);
void write_json(utils::JsonWriter& w, std::span<const Bucket> values);
[[nodiscard]] std::string to_json(const Bucket& value);
[[nodiscard]] std::string to_json(std::span<const Bucket> values);

}  // namespace brevane::models
