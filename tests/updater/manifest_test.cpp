/*
 * Passes manifest texts to read_manifest for one fixed platform and checks either the fields it
 * returns or the exact error. Accepted texts come first, one complete and one without the optional
 * fields. A table of refused texts then pairs each with its message, which also shows which check
 * comes first when a text breaks several rules. The last test covers input that is well formed but
 * nested too deeply.
 */
#include "updater/manifest.hpp"

#include <gtest/gtest.h>

namespace brevane::updater {
namespace {

constexpr auto kPlatform = "linux-x86_64";

TEST(Manifest, ReadsTheEntryOfThisPlatform) {
  // The entry for the other platform has no signature and is still accepted, so only the entry
  // asked for is checked.
  auto m = read_manifest(R"({"version":"0.3.0","notes":"Fixes","pub_date":"2026-12-01T10:00:00Z",
    "platforms":{"darwin-aarch64":{"url":"https://x/mac"},
                 "linux-x86_64":{"url":"https://example.com/b.gz","signature":"c2ln"}}})",
                         kPlatform);
  ASSERT_TRUE(m.ok()) << m.error().text;
  EXPECT_EQ(m->version.text(), "0.3.0");
  EXPECT_EQ(m->notes, "Fixes");
  EXPECT_EQ(m->pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(m->url, "https://example.com/b.gz");
  EXPECT_EQ(m->signature, "c2ln");
  // The input has `url` before `signature`, but the result has them in alphabetical order: the
  // entry is written out again from the parsed object, not copied from the text.
  EXPECT_EQ(m->entry_json, R"({"signature":"c2ln","url":"https://example.com/b.gz"})");

  // Missing `notes` and `pub_date` are no error and come back as empty strings.
  auto bare = read_manifest(
      R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://u","signature":"s"}}})", kPlatform);
  ASSERT_TRUE(bare.ok()) << bare.error().text;
  EXPECT_EQ(bare->notes, "");
  EXPECT_EQ(bare->pub_date, "");
}

TEST(Manifest, RefusesIncompleteOrMalformedManifests) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Two rows break a second rule as well, since their `platforms` is empty: a numeric `version`
  // and an array as `notes` are reported before the platform is looked up. A missing, an empty and
  // a non-string value have messages of their own, while a missing `platforms` and one that is an
  // array share theirs. Text after the closing brace makes the whole input "not JSON".
  for (auto [text, error] : {
           Case{R"({"version":"0.3.0","platforms":{"darwin-aarch64":{"url":"https://u","signature":"s"}}})",
                "invalid update manifest: no entry for platform linux-x86_64"},
           Case{R"({"version":"0.3.0"})", "invalid update manifest: the manifest has no `platforms` object"},
           Case{R"({"version":"0.3.0","platforms":[]})",
                "invalid update manifest: the manifest has no `platforms` object"},
           Case{R"({"version":"0.3.0","platforms":{"linux-x86_64":{"signature":"s"}}})",
                "invalid update manifest: the entry for platform linux-x86_64 has no `url`"},
           Case{R"({"version":"0.3.0","platforms":{"linux-x86_64":{"url":"https://u"}}})",
                "invalid update manifest: the entry for platform linux-x86_64 has no `signature`"},
           Case{R"({"version":"0.3.0","platforms":{"linux-x86_64":{"url":"","signature":"s"}}})",
                "invalid update manifest: the entry for platform linux-x86_64 has an empty `url`"},
           Case{R"({"version":"0.3.0","platforms":{"linux-x86_64":{"url":"https://u","signature":7}}})",
                "invalid update manifest: `signature` of the entry for platform linux-x86_64 is not a string"},
           Case{R"({"version":"0.3.0","platforms":{"linux-x86_64":"https://u"}})",
                "invalid update manifest: the entry for platform linux-x86_64 is not an object"},
           Case{R"({"platforms":{"linux-x86_64":{"url":"https://u","signature":"s"}}})",
                "invalid update manifest: the manifest has no `version`"},
           Case{R"({"version":"v0.3.0","platforms":{"linux-x86_64":{"url":"https://u","signature":"s"}}})",
                "invalid update manifest: `v0.3.0` is not a semantic version"},
           Case{R"({"version":"0.3","platforms":{"linux-x86_64":{"url":"https://u","signature":"s"}}})",
                "invalid update manifest: `0.3` is not a semantic version"},
           Case{R"({"version":3,"platforms":{}})",
                "invalid update manifest: `version` of the manifest is not a string"},
           Case{R"({"version":"0.3.0","notes":["a"],"platforms":{}})",
                "invalid update manifest: `notes` of the manifest is not a string"},
           Case{R"(["0.3.0"])", "invalid update manifest: not a JSON object"},
           Case{R"({"version":"0.3.0",)", "invalid update manifest: not JSON"},
           Case{R"({"version":"0.3.0"} x)", "invalid update manifest: not JSON"},
           Case{"<html>Not Found</html>", "invalid update manifest: not JSON"},
       }) {
    auto m = read_manifest(text, kPlatform);
    ASSERT_FALSE(m.ok()) << text;
    // Compared in full, so a change of wording in read_manifest needs the same change in the
    // table.
    EXPECT_EQ(m.error().text, error) << text;
  }
}

TEST(Manifest, DeepNestingIsRefusedNotRecursedInto) {
  // The 100000 opening brackets are matched by as many closing ones, so the text is valid JSON and
  // only its depth can be the reason for "not JSON". A parser that called itself for each level
  // could run out of stack here and end the program instead of returning an error.
  std::string deep = R"({"version":"0.3.0","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto m = read_manifest(deep, kPlatform);
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().text, "invalid update manifest: not JSON");
}

}  // namespace
}  // namespace brevane::updater
