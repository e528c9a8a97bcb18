#pragma once

#include <string_view>

#include "config/version.hpp"  // kVersion, generated from the project version

namespace brevane::config {

inline constexpr std::string_view kProductName = "Brevane";
inline constexpr std::string_view kIdentifier = "com.brevane.desktop";

// Every outside address the program names, kept here so that a deployment changes them in one place.
inline constexpr std::string_view kRepositoryUrl = "https://github.com/brevane-app/brevane";
inline constexpr std::string_view kCodeHostingApiOrigin = "https://api.github.com";
// The documentation site, which the page links to (About, the welcome page, Help > Documentation); the web
// build takes it from this line (web/appConfig.ts), so it is written once, on one line.
inline constexpr std::string_view kDocumentationSite = "https://brevane.dev";
inline constexpr std::string_view kUpdaterEndpoint =
    "https://github.com/brevane-app/brevane/releases/latest/download/latest.json";
// minisign public key file (comment line, key line), base64-encoded; a deployment puts its own key here.
inline constexpr std::string_view kUpdaterPubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMjE5MDI5QzkzNTlGQjI4NApSV1NFc3A4MXlTbVFJZGtScEp5R2ZjVD"
    "VnL2E5V1cwTG9qOXZZU1RhOFByRTVacUtHTFl1QkM5cQo=";

// Where the page comes from: the private scheme that serves the asset table, and the command channel.
inline constexpr std::string_view kAssetScheme = "brevane";
inline constexpr std::string_view kAssetOrigin = "brevane://localhost";
inline constexpr std::string_view kIpcScheme = "ipc";

struct WindowConfig {
  std::string_view label;
  std::string_view path;  // path of the page in the asset table
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  bool page_draws_title_bar;  // an empty GTK title bar keeps the resize edges, the page draws the rest
};

// The one window created at start. It opens at the root: the asset scheme answers it with index.html, and
// the interface's router knows "/" (a window at "/index.html" would show its not-found view).
inline constexpr WindowConfig kMainWindow{"main", "/", "Brevane", 1200, 800, 800, 600, true};

}  // namespace brevane::config
