#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::updater {

struct FetchOptions {
  std::size_t max_bytes = 0;  // a longer body fails the fetch
  std::chrono::milliseconds time_limit{60000};
  std::chrono::milliseconds connect_limit{15000};
  long max_redirects = 5;
  // A file of trusted certificates in place of the system's store (tests only use their own).
  std::string ca_file;
  // When set and it turns true, the transfer stops (the program is ending).
  const std::atomic<bool>* cancel = nullptr;
};

// GETs the body of an https address with certificates verified. Every redirect must stay on https; the
// answer must be 2xx and fit into max_bytes; the whole exchange must end within the time limit. The
// error text says which of these failed.
[[nodiscard]] Result<std::string> https_get(std::string_view url, const FetchOptions& options);

}  // namespace brevane::updater
