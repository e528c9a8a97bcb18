/*
 * Fills the updater settings from compiled-in values, leaving size and time limits at the struct's
 * defaults.
 */
#include "updater/settings.hpp"

#include <cstdlib>

#include "config/app_config.hpp"
#include "utils/build_target.hpp"

namespace brevane::updater {

UpdaterSettings default_updater_settings() {
  UpdaterSettings s;
  s.endpoint = config::kUpdaterEndpoint;
  s.pubkey = config::kUpdaterPubkey;
  s.current_version = config::kVersion;
  // Joined as "linux" + "-" + "x86_64"; the result selects the manifest entry and is looked for in
  // the signature's trusted comment.
  s.platform = std::string(utils::kBuildOs) + "-" + utils::kBuildArch;
#ifdef BREVANE_TEST_BUILD
  if (const char* v = std::getenv("BREVANE_TEST_UPDATER_ENDPOINT"); v != nullptr) s.endpoint = v;
  if (const char* v = std::getenv("BREVANE_TEST_UPDATER_PUBKEY"); v != nullptr) s.pubkey = v;
  if (const char* v = std::getenv("BREVANE_TEST_UPDATER_CA_FILE"); v != nullptr) s.ca_file = v;
#endif
  return s;
}

}  // namespace brevane::updater
