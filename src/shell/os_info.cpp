#include "shell/os_info.hpp"

namespace brevane::shell {

OsInfo os_info() {
#if defined(__linux__)
  constexpr std::string_view platform = "linux";
#elif defined(__APPLE__)
  constexpr std::string_view platform = "macos";
#else
  constexpr std::string_view platform = "unknown";
#endif
#if defined(__x86_64__)
  constexpr std::string_view arch = "x86_64";
#elif defined(__aarch64__)
  constexpr std::string_view arch = "aarch64";
#else
  constexpr std::string_view arch = "unknown";
#endif
  return OsInfo{platform, arch, "unix"};
}

}  // namespace brevane::shell
