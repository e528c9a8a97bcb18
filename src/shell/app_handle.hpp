#pragma once

#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::shell {

// What the core needs of the desktop shell to reach the pages. Implemented by the GTK shell and by the
// headless double used in tests. Safe to call from any thread; never waits for the main loop.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // Sends the event to the page of every open window. `payload_json` is the payload as JSON text.
  virtual Status emit(std::string_view event, std::string payload_json) = 0;

  // Sends the event to the page of the window with this label only.
  virtual Status emit_to(std::string_view label, std::string_view event, std::string payload_json) = 0;
};

}  // namespace brevane::shell
