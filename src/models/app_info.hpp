#pragma once

#include <string>

#include "utils/json_writer.hpp"

namespace brevane::models {

// What the About page shows, all fixed when the program is built.
struct AppInfo {
  std::string version;
  std::string os_type;     // the operating system the program was built for
  std::string os_version;  // the processor architecture the program was built for

  friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

// The values of this build: the project version, "linux" and "x86_64" on this machine.
[[nodiscard]] AppInfo build_app_info();

void write_json(utils::JsonWriter& w, const AppInfo& value);
[[nodiscard]] std::string to_json(const AppInfo& value);

}  // namespace brevane::models
