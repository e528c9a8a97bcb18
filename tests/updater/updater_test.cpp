/*
 * Runs the update check and the download against a local HTTPS server that plays the release host.
 * A test first registers routes: offer() publishes a manifest whose artifact link points at /b.gz,
 * and settings() aims the updater at that manifest with the suite's key and certificate.
 * check_for_update() answers an optional offer, and that offer is what download_update() fetches
 * and verifies. The certificate and the key pair are shared by the whole suite, while each test
 * gets its own server.
 */
#include "updater/updater.hpp"

#include <gtest/gtest.h>

#include "support/gzip.hpp"
#include "support/https_server.hpp"
#include "support/minisign_keys.hpp"

namespace brevane::updater {
namespace {

using testing::base64;
using testing::HttpsServer;

// server_ is built from *certificate_ in every fixture object, so the certificate must exist
// before the first test's fixture does. GoogleTest runs SetUpTestSuite() ahead of that, and
// TearDownTestSuite() after the last fixture is gone.
class Updater : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certificate_ = new testing::TestCertificate();
    keys_ = new testing::MinisignKeys();
  }
  static void TearDownTestSuite() {
    delete certificate_;
    delete keys_;
  }

  // Returned by value, so a test can alter its own copy, as the key test does with pubkey.
  UpdaterSettings settings() const {
    UpdaterSettings s;
    s.endpoint = server_.url("/latest.json");
    s.pubkey = keys_->public_key_base64();
    s.current_version = "0.2.0";
    s.platform = "linux-x86_64";
    s.ca_file = certificate_->cert_file();
    return s;
  }

  // Both arguments are pasted into the JSON unescaped, so they must hold no quote or backslash;
  // version numbers and base64 text meet that. The loops call this once per case and count on the
  // latest manifest being the one served.
  void offer(const std::string& version, const std::string& signature) {
    server_.route("/latest.json",
                  {200,
                   R"({"version":")" + version + R"(","notes":"n","pub_date":"2026-12-01T00:00:00Z",
      "platforms":{"linux-x86_64":{"url":")" +
                       server_.url("/b.gz") + R"(","signature":")" + signature + R"("}}})",
                   {}});
  }

  static testing::TestCertificate* certificate_;
  static testing::MinisignKeys* keys_;
  HttpsServer server_{*certificate_};
};
testing::TestCertificate* Updater::certificate_ = nullptr;
testing::MinisignKeys* Updater::keys_ = nullptr;

TEST_F(Updater, OffersOnlyAStrictlyGreaterVersion) {
  struct Case {
    const char* version;
    bool offered;
  };
  // The order is that of semantic versioning: 0.3.0-rc.1 beats 0.2.0 through its minor number,
  // 0.2.0-rc.1 comes before 0.2.0, and build metadata as in 0.2.0+rebuilt does not count, which
  // makes that one equal and not offered.
  for (auto [version, offered] :
       {Case{"0.3.0", true}, Case{"0.2.1", true}, Case{"1.0.0", true}, Case{"0.3.0-rc.1", true},
        Case{"0.2.0", false}, Case{"0.2.0+rebuilt", false}, Case{"0.2.0-rc.1", false}, Case{"0.1.9", false}}) {
    offer(version, "c2ln");
    auto result = check_for_update(settings());
    ASSERT_TRUE(result.ok()) << version << ": " << result.error().text;
    // No newer version is a success with an empty optional, not an error. The assertion must stop
    // the test on a mismatch, because the lines below dereference the offer.
    ASSERT_EQ(result->has_value(), offered) << version;
    if (offered) {
      EXPECT_EQ((*result)->version, version);
      EXPECT_EQ((*result)->current_version, "0.2.0");
      EXPECT_EQ((*result)->date, "2026-12-01T00:00:00Z");
      EXPECT_EQ((*result)->notes, "n");
      EXPECT_EQ((*result)->url, server_.url("/b.gz"));
    }
  }
  // A newer version without an entry for this platform is an error, not "no update".
  server_.route("/latest.json", {200, R"({"version":"0.3.0","platforms":{}})", {}});
  auto missing = check_for_update(settings());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text, "invalid update manifest: no entry for platform linux-x86_64");
}

TEST_F(Updater, DownloadsOnlyAFileSignedForTheOfferedVersionAndPlatform) {
  const std::string artifact = testing::gzip("an executable");
  server_.route("/b.gz", {200, artifact, {}});
  struct Case {
    const char* what;
    std::string signature;
    std::string served;
    std::string error;  // empty: verified
  };
  // A signature has to fit the bytes and its trusted comment has to name the offer. The one for
  // 0.2.5 is valid for these very bytes, yet is refused because 0.3.0 was offered; in the last
  // case the comment fits and the bytes do not.
  const Case cases[] = {
      {"good", base64(keys_->sign(artifact, "version:0.3.0 platform:linux-x86_64")), artifact, ""},
      {"good, legacy", base64(keys_->sign(artifact, "version:0.3.0 platform:linux-x86_64", true)), artifact,
       ""},
      {"an older release's signature", base64(keys_->sign(artifact, "version:0.2.5 platform:linux-x86_64")),
       artifact,
       "the signature's trusted comment does not name version 0.3.0 for linux-x86_64: version:0.2.5 "
       "platform:linux-x86_64"},
      {"another platform's signature", base64(keys_->sign(artifact, "version:0.3.0 platform:linux-aarch64")),
       artifact,
       "the signature's trusted comment does not name version 0.3.0 for linux-x86_64: version:0.3.0 "
       "platform:linux-aarch64"},
      {"a default trusted comment", base64(keys_->sign(artifact, "timestamp:1 file:b.gz")), artifact,
       "the signature's trusted comment does not name version 0.3.0 for linux-x86_64: timestamp:1 file:b.gz"},
      {"another file served", base64(keys_->sign(artifact, "version:0.3.0 platform:linux-x86_64")),
       testing::gzip("something else"), "the signature does not match the downloaded file"},
  };
  for (const auto& c : cases) {
    server_.route("/b.gz", {200, c.served, {}});
    offer("0.3.0", c.signature);
    auto offered = check_for_update(settings());
    ASSERT_TRUE(offered.ok() && offered->has_value()) << c.what;
    auto bytes = download_update(**offered, settings());
    if (c.error.empty()) {
      ASSERT_TRUE(bytes.ok()) << c.what << ": " << bytes.error().text;
      EXPECT_EQ(*bytes, artifact) << c.what;
    } else {
      ASSERT_FALSE(bytes.ok()) << c.what;
      EXPECT_EQ(bytes.error().text, c.error) << c.what;
    }
  }
}

TEST_F(Updater, ABuildWithoutAUsableKeyDownloadsNothing) {
  offer("0.3.0", "c2ln");
  auto s = settings();
  s.pubkey = "";
  auto offered = check_for_update(s);
  ASSERT_TRUE(offered.ok() && offered->has_value());
  // Counted after the check, so that its manifest request is left out. An unchanged count at the
  // end shows that the key is refused before anything is fetched.
  const int before = server_.requests();
  auto bytes = download_update(**offered, s);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error().text, "the public key is not a minisign public key");
  EXPECT_EQ(server_.requests(), before);
}

}  // namespace
}  // namespace brevane::updater
