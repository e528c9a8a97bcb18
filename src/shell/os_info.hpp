#pragma once

#include <string>
#include <string_view>

namespace brevane::shell {

// The operating system and processor architecture the program was built for.
struct OsInfo {
  std::string_view platform;  // "linux"
  std::string_view arch;      // "x86_64"
  std::string_view family;    // "unix"
};

[[nodiscard]] OsInfo os_info();

}  // namespace brevane::shell
