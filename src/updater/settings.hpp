#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace brevane::updater {

// Where the updater looks for releases and what it trusts.
struct UpdaterSettings {
  std::string endpoint;         // https address of the manifest
  std::string pubkey;           // minisign public-key file, base64-encoded
  std::string current_version;  // the running program's version
  std::string platform;         // the manifest's key for this build, "linux-x86_64"
  std::string ca_file;          // empty: the system's certificate store
  std::size_t max_manifest_bytes = std::size_t{1} << 20;
  std::size_t max_download_bytes = std::size_t{128} << 20;
  std::size_t max_executable_bytes = std::size_t{512} << 20;
  std::chrono::milliseconds manifest_time_limit{30000};
  std::chrono::milliseconds download_time_limit{600000};
  // Stops a running fetch when it turns true.
  const std::atomic<bool>* cancel = nullptr;
};

// The compiled-in settings. A test build also takes the endpoint, public key and certificate file from
// BREVANE_TEST_UPDATER_ENDPOINT, BREVANE_TEST_UPDATER_PUBKEY and BREVANE_TEST_UPDATER_CA_FILE.
[[nodiscard]] UpdaterSettings default_updater_settings();

}  // namespace brevane::updater
