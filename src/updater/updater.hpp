#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "updater/settings.hpp"
#include "utils/result.hpp"

namespace brevane::updater {

// A release newer than the running program, as the manifest offers it.
struct UpdateOffer {
  std::string current_version;
  std::string version;
  std::string date;
  std::string notes;
  std::string url;
  std::string signature;
  std::string entry_json;
};

// Fetches and reads the manifest: an offer when its version is strictly greater than the running one,
// nothing otherwise.
[[nodiscard]] Result<std::optional<UpdateOffer>> check_for_update(const UpdaterSettings& settings);

// Downloads the offered file and verifies its signature against the trusted key; the trusted comment
// must name the offered version and this platform. Answers the verified bytes; nothing is written.
[[nodiscard]] Result<std::string> download_update(const UpdateOffer& offer, const UpdaterSettings& settings);

// Installs verified bytes over the executable `target`.
[[nodiscard]] Status install_update(std::string_view verified, const std::filesystem::path& target,
                                    const UpdaterSettings& settings);

// The file of the running program.
[[nodiscard]] Result<std::filesystem::path> running_executable();

}  // namespace brevane::updater
