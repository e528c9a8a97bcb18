/*
 * Holds a bucket's optional log retention in days and declares the JSON writers for one setting or
 * several.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// The retention setting of one bucket.
struct BucketSettings {
  std::string bucket_id{};
  std::string name{};
  // nullopt means that no retention is set, which stays distinct from a stored 0.
  std::optional<std::int32_t> log_retention_days{};

  friend bool operator==(const BucketSettings&, const BucketSettings&) = default;
};

void write_json(utils::JsonWriter& w, const BucketSettings& value);
// The span borrows its elements, so the caller must keep them alive until the call returns.
void write_json(utils::JsonWriter& w, std::span<const BucketSettings> values);
[[nodiscard]] std::string to_json(const BucketSettings& value);
[[nodiscard]] std::string to_json(std::span<const BucketSettings> values);

}  // namespace brevane::models
