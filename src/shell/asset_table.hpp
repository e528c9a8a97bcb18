#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::shell {

// One file of the page as compiled in: its request path and its Brotli-compressed bytes.
struct AssetEntry {
  std::string_view path;
  std::string_view brotli;
  std::size_t size;  // decompressed length
};

// What the asset scheme answers for one request.
struct Asset {
  std::string_view path;  // the entry served (index.html for an unknown path)
  std::string_view content_type;
  std::string body;
};

// The compiled-in files of the page with the content security policy they are served under.
class AssetTable {
 public:
  AssetTable(std::span<const AssetEntry> entries, std::span<const std::string_view> script_hashes);

  // The entry for `path` (query and fragment ignored), or index.html when the table has no such path, so
  // that a window can open at any route of the page.
  [[nodiscard]] Result<Asset> serve(std::string_view path) const;

  [[nodiscard]] const std::string& policy() const { return policy_; }
  [[nodiscard]] std::span<const AssetEntry> entries() const { return entries_; }
  [[nodiscard]] std::span<const std::string_view> script_hashes() const { return script_hashes_; }

 private:
  [[nodiscard]] const AssetEntry* find(std::string_view path) const;

  std::span<const AssetEntry> entries_;
  std::span<const std::string_view> script_hashes_;
  std::string policy_;
};

[[nodiscard]] std::string_view content_type_for(std::string_view path);

[[nodiscard]] Result<std::string> brotli_decompress(std::string_view compressed, std::size_t size);

// The table generated from the page at build time.
[[nodiscard]] const AssetTable& embedded_assets();

}  // namespace brevane::shell
