/*
 * Collects the version and build target fixed at compile time and writes them as one JSON object.
 */
#include "models/app_info.hpp"

#include "config/app_config.hpp"
#include "utils/build_target.hpp"

namespace brevane::models {

AppInfo build_app_info() {
  return AppInfo{std::string(config::kVersion), utils::kBuildOs, utils::kBuildArch};
}

// Keys go out in camel case, unlike the fields: os_type is written as "osType".
void write_json(utils::JsonWriter& w, const AppInfo& v) {
  w.begin_object();
  w.key("version").string(v.version);
  w.key("osType").string(v.os_type);
  w.key("osVersion").string(v.os_version);
  w.end_object();
}

// Gives the same object as a string, for callers without a writer.
std::string to_json(const AppInfo& value) {
  return utils::write_to_string(value);
}

}  // namespace brevane::models
