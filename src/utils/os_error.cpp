#include "utils/os_error.hpp"

#include <cstring>

#include <fmt/format.h>

namespace brevane::utils {

std::string os_error_text(int err) {
  char buffer[256] = {};
  // The GNU strerror_r returns the text, which may or may not live in the buffer.
  return os_error_text(::strerror_r(err, buffer, sizeof buffer), err);
}

std::string os_error_text(std::string_view description, int err) {
  return fmt::format("{} (os error {})", description, err);
}

Error os_error(int err) {
  return make_error(ErrorKind::io, os_error_text(err));
}

}  // namespace brevane::utils
