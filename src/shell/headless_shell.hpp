#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "shell/app_handle.hpp"

namespace brevane::shell {

// A shell without a display: records every event in the order it was emitted, for tests.
class HeadlessShell : public AppHandle {
 public:
  struct Emitted {
    std::string target;  // window label, or "*" for every window
    std::string event;
    std::string payload;
    friend bool operator==(const Emitted&, const Emitted&) = default;
  };

  Status emit(std::string_view event, std::string payload_json) override;
  Status emit_to(std::string_view label, std::string_view event, std::string payload_json) override;

  [[nodiscard]] std::vector<Emitted> emitted() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Emitted> emitted_;
};

}  // namespace brevane::shell
