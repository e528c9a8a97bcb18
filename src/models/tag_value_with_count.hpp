#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// One value of a tag key with the number of logs that carry it.
struct TagValueWithCount {
  std::string value{};
  std::int64_t count = 0;

  friend bool operator==(const TagValueWithCount&, const TagValueWithCount&) = default;
};

void write_json(utils::JsonWriter& w, const TagValueWithCount& value);
void write_json(utils::JsonWriter& w, std::span<const TagValueWithCount> values);
[[nodiscard]] std::string to_json(const TagValueWithCount& value);
[[nodiscard]] std::string to_json(std::span<const TagValueWithCount> values);

}  // namespace brevane::models
