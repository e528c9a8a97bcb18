#pragma once

#include <string>

#include "config/app_config.hpp"
#include "shell/asset_table.hpp"

namespace brevane::shell {

// What the GTK shell needs to start: the application id, the window created at start and the page.
struct AppConfig {
  std::string identifier;
  config::WindowConfig main_window;
  const AssetTable* assets = nullptr;
};

// The compiled-in configuration with the embedded page.
[[nodiscard]] AppConfig default_app_config();

}  // namespace brevane::shell
