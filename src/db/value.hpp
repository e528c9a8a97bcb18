#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace brevane::db {

struct Null {
  friend bool operator==(Null, Null) = default;
};

// A value bound to a statement parameter.
using Value = std::variant<Null, std::int64_t, double, std::string>;

}  // namespace brevane::db
