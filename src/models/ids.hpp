#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <utility>

namespace brevane::models {

// A value that means one thing (a project id, a log id, a time), so that a signature taking two of them
// cannot be called with them swapped, nor with one passed for another. Made only explicitly; `value` is
// the text or number exactly as stored and written, so binding and JSON see the same bytes as before.
template <class Self, class Rep>
struct Strong {
  Rep value{};

  Strong() = default;
  explicit Strong(Rep v) : value(std::move(v)) {}

  friend bool operator==(const Self& a, const Self& b) { return a.value == b.value; }
  friend auto operator<=>(const Self& a, const Self& b) { return a.value <=> b.value; }
};

// The SDK's project id, which is the project's row id.
struct ProjectId : Strong<ProjectId, std::string> {
  using Strong::Strong;
};

// A bucket's row id: "<project id>:<bucket name>".
struct BucketId : Strong<BucketId, std::string> {
  using Strong::Strong;
};

// A log's row id.
struct LogId : Strong<LogId, std::int64_t> {
  using Strong::Strong;
};

// A point in time in milliseconds since the Unix epoch.
struct EpochMs : Strong<EpochMs, std::int64_t> {
  using Strong::Strong;
};

}  // namespace brevane::models
