#include "updater/minisign.hpp"

#include <gtest/gtest.h>

#include "support/minisign_keys.hpp"
#include "updater/base64.hpp"

namespace brevane::updater {
namespace {

using testing::MinisignKeys;

constexpr auto kComment = "version:0.3.0 platform:linux-x86_64";

// Copies the file with the line at `index`, counted from 0, exchanged. Expects each line, the last
// included, to end in a newline; an index past the end changes nothing.
std::string replace_line(const std::string& file, int index, const std::string& line) {
  std::string out;
  int i = 0;
  std::size_t start = 0;
  while (start < file.size()) {
    auto end = file.find('\n', start);
    out += (i == index ? line : file.substr(start, end - start)) + "\n";
    start = end + 1;
    ++i;
  }
  return out;
}

// Skips `index` newlines and returns the text up to the next one. For "a\nb\n" and index 1, start
// moves to 2, the next newline is at 3, and the result is "b".
std::string line(const std::string& file, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i)
    start = file.find('\n', start) + 1;
  return file.substr(start, file.find('\n', start) - start);
}

class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new MinisignKeys();
    other_ = new MinisignKeys();
  }
  static void TearDownTestSuite() {
    delete keys_;
    delete other_;
  }
  static PublicKey key() { return *read_public_key(keys_->public_key_base64()); }

  static MinisignKeys* keys_;
  static MinisignKeys* other_;
};
MinisignKeys* Minisign::keys_ = nullptr;
MinisignKeys* Minisign::other_ = nullptr;

TEST_F(Minisign, ReadsThePublicKeyInEveryCarriedForm) {
  auto from_base64 = read_public_key(keys_->public_key_base64());
  ASSERT_TRUE(from_base64.ok()) << from_base64.error().text;
  auto from_file = read_public_key(keys_->public_key_file());
  ASSERT_TRUE(from_file.ok()) << from_file.error().text;
  auto from_line = read_public_key(line(keys_->public_key_file(), 1));
  ASSERT_TRUE(from_line.ok()) << from_line.error().text;
  // The key is compared with the file form and the id with the line form, which ties all three
  // forms together.
  EXPECT_EQ(from_base64->key, from_file->key);
  EXPECT_EQ(from_base64->key_id, from_line->key_id);

  for (const char* bad : {"", "untrusted comment: x\n", "untrusted comment: x\nAAAA\n", "not base64 at all",
                          "untrusted comment: x\nRUQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"})
    EXPECT_FALSE(read_public_key(bad).ok()) << bad;
}

TEST_F(Minisign, VerifiesPreHashedAndLegacySignatures) {
  const std::string data = "the update\n";
  for (bool legacy : {false, true}) {
    const std::string sig = keys_->sign(data, kComment, legacy);
    // Makes sure sign() produced the kind asked for; otherwise both passes could test the same
    // format.
    EXPECT_EQ(base64_decode(line(sig, 1))->substr(0, 2), legacy ? "Ed" : "ED");
    // A signature is accepted as the plain file text or with the whole file encoded once more as
    // base64, the form the service test puts into its manifest.
    for (const std::string& form : {sig, testing::base64(sig)}) {
      auto comment = verify_signature(key(), form, data);
      ASSERT_TRUE(comment.ok()) << legacy << ": " << comment.error().text;
      // On success the result is the trusted comment without its "trusted comment: " prefix, so a
      // caller can go on to check what it names.
      EXPECT_EQ(*comment, kComment);
    }
  }
}

TEST_F(Minisign, RefusesWhatTheKeyDidNotSign) {
  const std::string data = "the update\n";
  const std::string sig = keys_->sign(data, kComment);
  const std::string legacy = keys_->sign(data, kComment, true);

  // The other key's signature, and the same with our key id put in its place.
  const std::string foreign = other_->sign(data, kComment);
  auto raw = *base64_decode(line(foreign, 1));
  auto ours = *base64_decode(line(sig, 1));
  // The decoded line starts with a two-byte algorithm tag, followed by the eight-byte key id. With
  // our id copied in, the forgery passes the id check and must fail on the signature itself.
  raw.replace(2, 8, ours.substr(2, 8));
  const std::string forged_id = replace_line(foreign, 1, testing::base64(raw));
  // Our hash signature tagged as legacy ("Ed"), so that it would be checked over the data itself.
  auto as_legacy = ours;
  as_legacy[1] = 'd';
  auto unknown = ours;
  unknown[1] = 'x';

  struct Case {
    const char* what;
    std::string signature;
    std::string data;
    std::string error_start;
  };
  const Case cases[] = {
      {"wrong key id", foreign, data, "the signature was made with key "},
      {"other key, our id", forged_id, data, "the signature does not match the downloaded file"},
      {"tampered file", sig, "the update!\n", "the signature does not match the downloaded file"},
      {"tampered legacy file", legacy, "the updatE\n", "the signature does not match the downloaded file"},
      {"tampered trusted comment", replace_line(sig, 2, "trusted comment: version:9.9.9 platform:linux-x86_64"),
       data, "the signature's trusted comment was altered"},
      {"global signature of another comment",
       replace_line(sig, 3, line(keys_->sign(data, "version:9.9.9 platform:linux-x86_64"), 3)), data,
       "the signature's trusted comment was altered"},
      {"unknown algorithm", replace_line(sig, 1, testing::base64(unknown)), data,
       "the signature uses an unknown algorithm"},
      {"hash signature tagged legacy", replace_line(sig, 1, testing::base64(as_legacy)), data,
       "the signature does not match the downloaded file"},
      {"missing lines", "untrusted comment: x\n" + line(sig, 1) + "\n", data,
       "the signature is not a minisign signature"},
      {"empty", "", data, "the signature is not a minisign signature"},
  };
  for (const auto& c : cases) {
    auto result = verify_signature(key(), c.signature, c.data);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_TRUE(result.error().text.starts_with(c.error_start)) << c.what << ": " << result.error().text;
  }
}

// Keeps a correctly signed file of another version or platform from passing as the offered one.
TEST(TrustedComment, MustNameTheOfferedVersionAndPlatformOnce) {
  struct Case {
    const char* comment;
    bool ok;
  };
  for (auto [comment, ok] : {
           Case{"version:0.3.0 platform:linux-x86_64", true},
           Case{"timestamp:1797433253\tfile:b.gz\tversion:0.3.0\tplatform:linux-x86_64", true},
           Case{"platform:linux-x86_64  version:0.3.0", true},
           Case{"version:0.2.0 platform:linux-x86_64", false},
           Case{"version:0.3.0 platform:darwin-aarch64", false},
           Case{"version:0.3.0", false},
           Case{"platform:linux-x86_64", false},
           Case{"timestamp:1797433253\tfile:b.gz", false},
           Case{"version:0.3.0 platform:linux-x86_64 version:0.2.0", false},
           Case{"version:0.3.0.1 platform:linux-x86_64", false},
           Case{"xversion:0.3.0 platform:linux-x86_64", false},
           Case{"", false},
       })
    EXPECT_EQ(trusted_comment_names(comment, "0.3.0", "linux-x86_64"), ok) << comment;
}

}  // namespace
}  // namespace brevane::updater
