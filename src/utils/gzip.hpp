#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevane::utils {

struct Gunzipped {
  enum class Outcome { ok, corrupt, too_large };
  Outcome outcome = Outcome::ok;
  std::string data;
  std::size_t size = 0;  // bytes decoded, also when only measured
};

// Decodes the first gzip member of `compressed` (header, deflate data, CRC-32 and length all checked);
// bytes after it are not looked at. Stops with too_large as soon as the output would pass `max_output`.
[[nodiscard]] Gunzipped gunzip_first_member(std::string_view compressed, std::size_t max_output);
// The same decoding, keeping only the size: tells what the output would take before it is held.
[[nodiscard]] Gunzipped measure_gunzip_first_member(std::string_view compressed, std::size_t max_output);

}  // namespace brevane::utils
