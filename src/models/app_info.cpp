#include "models/app_info.hpp"

#include "config/app_config.hpp"

namespace brevane::models {
namespace {

#if defined(__linux__)
constexpr auto kOsType = "linux";
#elif defined(__APPLE__)
constexpr auto kOsType = "macos";
#elif defined(_WIN32)
constexpr auto kOsType = "windows";
#else
constexpr auto kOsType = "unknown";
#endif

#if defined(__x86_64__)
constexpr auto kArch = "x86_64";
#elif defined(__aarch64__)
constexpr auto kArch = "aarch64";
#elif defined(__i386__)
constexpr auto kArch = "x86";
#elif defined(__arm__)
constexpr auto kArch = "arm";
#else
constexpr auto kArch = "unknown";
#endif

}  // namespace

AppInfo build_app_info() {
  return AppInfo{std::string(config::kVersion), kOsType, kArch};
}

void write_json(utils::JsonWriter& w, const AppInfo& v) {
  w.begin_object();
  w.key("version").string(v.version);
  w.key("osType").string(v.os_type);
  w.key("osVersion").string(v.os_version);
  w.end_object();
}

std::string to_json(const AppInfo& value) {
  return utils::write_to_string(value);
}

}  // namespace brevane::models
