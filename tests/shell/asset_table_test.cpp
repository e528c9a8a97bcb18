/*
 * Checks how AssetTable turns request paths into decompressed bodies, content types and a policy,
 * first on small tables packed here with Brotli, then on the table compiled into the program. The
 * small tables' expected bodies are the strings that compress packed. For the compiled table the
 * script hashes are computed anew from the decompressed bytes, so its hash list is checked against
 * its content.
 */
#include "shell/asset_table.hpp"

#include <array>
#include <set>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "config/csp.hpp"
#include "shell/embedded_assets.hpp"

namespace brevane::shell {
namespace {

std::string compress(const std::string& text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  // Goes in as the room in the buffer and comes back as the bytes written; without the resize
  // below the entry would end in unused zero bytes.
  std::size_t size = out.size();
  // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

std::string sha256_source(const std::string& content) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(content.data()), content.size(), digest);
  // The 32 digest bytes become 44 base64 characters, and EVP_EncodeBlock adds a terminating zero,
  // which the string built below relies on to find its end.
  unsigned char b64[45];
  EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'";
}

// A table of three files; the compressed bytes live as long as the fixture.
class SmallTable : public ::testing::Test {
 protected:
  const std::string index_ = "<!doctype html><div id=root></div>";
  const std::string script_ = "console.log('hi')";
  // The explicit length keeps the zero byte and what follows it; built from the literal alone, the
  // string would stop after "wOF2".
  const std::string font_ = std::string("wOF2\0\1\2", 7);
  // Members are initialised in the order they are declared, so the packed strings must stand
  // before entries_, and entries_ and hashes_ before table_.
  const std::string index_br_ = compress(index_);
  const std::string script_br_ = compress(script_);
  const std::string font_br_ = compress(font_);
  const std::array<AssetEntry, 3> entries_{
      {{"/assets/index-abcdefgh.js", script_br_, script_.size()},
       {"/assets/plex-latin-400-normal-12345678.woff2", font_br_, font_.size()},
       {"/index.html", index_br_, index_.size()}}};
  const std::array<std::string_view, 1> hashes_{{"'sha256-xyz'"}};
  const AssetTable table_{entries_, hashes_};
};

TEST_F(SmallTable, ServesEntriesDecompressedWithTheirType) {
  struct Case {
    const char* path;
    const char* served;
    const char* type;
  };
  // A path that names no entry gets the page, even one under /assets/. The query is left out of
  // the lookup: the script's path with ?v=2 still finds the script.
  for (auto [path, served, type] : {
           Case{"/assets/index-abcdefgh.js", "/assets/index-abcdefgh.js", "text/javascript; charset=utf-8"},
           Case{"/assets/plex-latin-400-normal-12345678.woff2", "/assets/plex-latin-400-normal-12345678.woff2",
                "font/woff2"},
           Case{"/index.html", "/index.html", "text/html; charset=utf-8"},
           Case{"/", "/index.html", "text/html; charset=utf-8"},
           Case{"/settings/data", "/index.html", "text/html; charset=utf-8"},
           Case{"/inspector/42", "/index.html", "text/html; charset=utf-8"},
           Case{"/assets/missing.js", "/index.html", "text/html; charset=utf-8"},
           Case{"/assets/index-abcdefgh.js?v=2", "/assets/index-abcdefgh.js", "text/javascript; charset=utf-8"},
           Case{"/?workspace=a%20b", "/index.html", "text/html; charset=utf-8"},
       }) {
    auto asset = table_.serve(path);
    ASSERT_TRUE(asset.ok()) << path;
    EXPECT_EQ(asset->path, served) << path;
    EXPECT_EQ(asset->content_type, type) << path;
  }
  // The font's zero byte shows that bodies are handled by length, not as C strings.
  EXPECT_EQ(table_.serve("/assets/plex-latin-400-normal-12345678.woff2")->body, font_);
  EXPECT_EQ(table_.serve("/nowhere")->body, index_);
}

TEST_F(SmallTable, PolicyCarriesTheScriptHashes) {
  EXPECT_EQ(table_.policy(), config::content_security_policy(hashes_));
  // Looks for the hash itself, since the comparison above would also hold if the policy builder
  // ignored its argument.
  EXPECT_NE(table_.policy().find("script-src 'self' 'sha256-xyz';"), std::string::npos);
}

TEST(AssetTable, FailsOnDamagedEntriesAndMissingPage) {
  const std::string page = compress("<html></html>");
  // The page unpacks to 13 bytes but the entry claims 99, so a valid stream with the wrong size
  // must fail.
  const std::array<AssetEntry, 1> wrong_size{{{"/index.html", page, 99}}};
  EXPECT_FALSE(AssetTable(wrong_size, {}).serve("/").ok());
  // Here the bytes are not a Brotli stream.
  const std::array<AssetEntry, 1> garbage{{{"/index.html", "not brotli at all", 13}}};
  EXPECT_FALSE(AssetTable(garbage, {}).serve("/").ok());
  const std::string script = compress("x");
  // Without /index.html the fallback for an unknown route has nothing to serve, which is reported
  // as not_found.
  const std::array<AssetEntry, 1> no_page{{{"/a.js", script, 1}}};
  auto missing = AssetTable(no_page, {}).serve("/route");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::not_found);
}

TEST(ContentType, ByExtension) {
  EXPECT_EQ(content_type_for("/assets/index-1.css"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("/brevane-mono.svg"), "image/svg+xml");
  EXPECT_EQ(content_type_for("/assets/x.woff"), "font/woff");
  EXPECT_EQ(content_type_for("/logo.png"), "image/png");
  // An extension without a known type falls back to plain bytes.
  EXPECT_EQ(content_type_for("/unknown.bin"), "application/octet-stream");
}

// The table compiled into the program, whichever page it was built from.
TEST(EmbeddedAssets, EveryEntryDecompressesAndEveryScriptIsHashed) {
  const AssetTable& table = embedded_assets();
  std::set<std::string> paths;
  std::set<std::string> expected_hashes;
  for (const auto& entry : table.entries()) {
    EXPECT_TRUE(entry.path.starts_with("/")) << entry.path;
    // insert reports false in second when the path is already in the set.
    EXPECT_TRUE(paths.insert(std::string(entry.path)).second) << "duplicate " << entry.path;
    auto body = brotli_decompress(entry.brotli, entry.size);
    ASSERT_TRUE(body.ok()) << entry.path;
    if (entry.path.ends_with(".js")) expected_hashes.insert(sha256_source(*body));
  }
  EXPECT_TRUE(paths.contains("/index.html"));
  // Sets on both sides, so neither the order of the hashes nor two scripts with equal content
  // matter.
  std::set<std::string> hashes(table.script_hashes().begin(), table.script_hashes().end());
  EXPECT_EQ(hashes, expected_hashes);
  for (const auto& h : hashes) {
    // 8 characters for the opening quote and "sha256-", 44 of base64 and the closing quote make
    // 53.
    EXPECT_EQ(h.size(), 53u) << h;
    EXPECT_NE(table.policy().find(h), std::string::npos) << h;
  }
}

}  // namespace
}  // namespace brevane::shell
