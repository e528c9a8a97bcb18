/*
 * Compares the content security policy with its full expected text, first without arguments and
 * then with script hashes, so a changed source, directive order or separator fails a test.
 */
#include "config/csp.hpp"

#include <array>
#include <string_view>

#include <gtest/gtest.h>

namespace brevane::config {
namespace {

TEST(ContentSecurityPolicy, IsTheExactTextOfSixDirectives) {
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' asset: http://asset.localhost data:; font-src 'self' data:; "
            "connect-src 'self' ipc: http://ipc.localhost http://localhost:17655 https://api.github.com");
}

TEST(ContentSecurityPolicy, AddsScriptHashesToScriptSrcOnly) {
  // The hashes bring their own single quotes and follow 'self' in the order given; the other five
  // directives stay as above.
  const std::array<std::string_view, 2> hashes = {"'sha256-AAAA'", "'sha256-BBBB'"};
  EXPECT_EQ(
      content_security_policy(hashes),
      "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' asset: http://asset.localhost data:; font-src 'self' data:; "
      "connect-src 'self' ipc: http://ipc.localhost http://localhost:17655 https://api.github.com");
}

}  // namespace
}  // namespace brevane::config
