#include "utils/os_error.hpp"

#include <cstring>

#include <fmt/format.h>

namespace brevane::utils {

std::string os_error_text(int err) {
  char buffer[256] = {};
  // The GNU strerror_r returns the text, which may or may not live in the buffer.
  const char* text = ::strerror_r(err, buffer, sizeof buffer);
  return fmt::format("{} (os error {})", text, err);
}

}  // namespace brevane::utils
