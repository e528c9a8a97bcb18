/*
 * Builds the start-up configuration from compiled-in constants and the shared asset table.
 */
#include "shell/app_config.hpp"

namespace brevane::shell {

AppConfig default_app_config() {
  return AppConfig{std::string(config::kIdentifier), config::kMainWindow, &embedded_assets()};
}

}  // namespace brevane::shell
