#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "updater/semver.hpp"
#include "utils/result.hpp"

namespace brevane::updater {

// What the update manifest offers for one platform.
struct Manifest {
  SemVer version;
  std::string notes;     // empty when absent
  std::string pub_date;  // as written; empty when absent
  std::string url;
  std::string signature;   // the minisign signature file, base64-encoded
  std::string entry_json;  // the platform's entry as it came, for the page
};

// Reads the manifest {"version","notes","pub_date","platforms":{"<platform>":{"url","signature"}}}:
// the version must be a semantic version (a leading "v" is not allowed), and the entry of `platform`
// must be there with both its texts. Other members and other platforms are ignored.
[[nodiscard]] Result<Manifest> read_manifest(std::string_view text, std::string_view platform);

}  // namespace brevane::updater
