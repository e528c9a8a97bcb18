#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::updater {

// A semantic version "MAJOR.MINOR.PATCH[-PRE][+BUILD]": numbers without leading zeros, dot-separated
// pre-release identifiers of letters, digits and hyphens. Build metadata is kept but does not take
// part in the ordering.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::string build;

  [[nodiscard]] static std::optional<SemVer> parse(std::string_view text);
  [[nodiscard]] std::string text() const;
};

// Precedence: numbers first; a pre-release ranks below its release; pre-release identifiers compare
// one by one (numeric ones as numbers and below alphanumeric ones; a longer list wins a tie).
[[nodiscard]] std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace brevane::updater
