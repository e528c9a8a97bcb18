/*
 * Looks up the page's files in a fixed list and unpacks them on demand. A request is cut to its
 * bare path, matched to an entry or to the index page, decompressed and paired with a content
 * type. Nothing is cached, so each request decompresses its file anew, and the table itself never
 * changes after construction.
 */
#include "shell/asset_table.hpp"

#include <array>

#include <brotli/decode.h>
#include <fmt/format.h>

#include "config/csp.hpp"
#include "shell/embedded_assets.hpp"

namespace brevane::shell {
namespace {

constexpr std::string_view kIndex = "/index.html";

struct TypeByExtension {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array<TypeByExtension, 14> kTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
}};

}  // namespace

// The match is case-sensitive, and no extension listed is the ending of another, so the order of
// the table does not matter.
std::string_view content_type_for(std::string_view path) {
  for (const auto& t : kTypes)
    if (path.ends_with(t.extension)) return t.type;
  return "application/octet-stream";
}

Result<std::string> brotli_decompress(std::string_view compressed, std::size_t size) {
  std::string out(size, '\0');
  std::size_t out_size = size;
  auto rc = BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()),
                                    &out_size, reinterpret_cast<std::uint8_t*>(out.data()));
  // The length must match exactly: a longer result does not fit the buffer and fails in the
  // decoder, a shorter one is caught by out_size.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != size)
    return make_error(ErrorKind::decode, "asset could not be decompressed");
  return out;
}

// Both spans are kept as views, so their data must outlive the table; the policy is built once
// here and reused.
AssetTable::AssetTable(std::span<const AssetEntry> entries, std::span<const std::string_view> script_hashes)
    : entries_(entries),
      script_hashes_(script_hashes),
      policy_(config::content_security_policy(script_hashes)) {}

const AssetEntry* AssetTable::find(std::string_view path) const {
  for (const auto& e : entries_)
    if (e.path == path) return &e;
  return nullptr;
}

Result<Asset> AssetTable::serve(std::string_view path) const {
  // Without "?" or "#" the search gives npos and substr keeps the whole path.
  path = path.substr(0, path.find_first_of("?#"));
  const AssetEntry* entry = path == "/" ? find(kIndex) : find(path);
  if (entry == nullptr) entry = find(kIndex);
  if (entry == nullptr) return make_error(ErrorKind::not_found, fmt::format("no asset for {}", path));
  BREVANE_TRY_ASSIGN(auto body, brotli_decompress(entry->brotli, entry->size));
  // Path and type come from the entry, not the request: "/settings?tab=1" with no such entry is
  // answered as "/index.html" with the HTML type.
  return Asset{entry->path, content_type_for(entry->path), std::move(body)};
}

const AssetTable& embedded_assets() {
  static const AssetTable table(embedded::entries(), embedded::script_hashes());
  return table;
}

}  // namespace brevane::shell
