/*
 * Takes UpdateService through a whole update from a local HTTPS server: a check finds the newer
 * release and returns a handle, a download fetches it, and an install replaces the target file.
 * The service answers through callbacks, which ask() turns into blocking calls so that the steps
 * run in order. An offer belongs to the owner name that asked for it, so the test also tries
 * another owner, a wrong order and closed handles. A second test covers a release that is not
 * newer.
 */
#include "updater/service.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>

#include <nlohmann/json.hpp>

#include "support/gzip.hpp"
#include "support/https_server.hpp"
#include "support/minisign_keys.hpp"
#include "support/temp_dir.hpp"
#include "utils/file_write.hpp"

namespace brevane::updater {
namespace {

using testing::base64;

// Waits for one answer of the service.
class Answer {
 public:
  // The callback holds a pointer to this object, which must therefore outlive the answer. It may
  // be called once, as a second set_value would throw.
  UpdateService::Reply reply() {
    return [this](Result<std::string> r) { promise_.set_value(std::move(r)); };
  }
  // Blocks until the callback has run. A promise gives out its future only once, so each request
  // needs an Answer of its own.
  Result<std::string> get() { return promise_.get_future().get(); }

 private:
  std::promise<Result<std::string>> promise_;
};

template <class F>
Result<std::string> ask(F&& f) {
  Answer a;
  f(a.reply());
  return a.get();
}

TEST(UpdateService, InstallsOnlyTheOfferHeldUnderTheCallersHandle) {
  testing::TestCertificate certificate;
  testing::MinisignKeys keys;
  testing::HttpsServer server(certificate);
  testing::TempDir dir;
  const auto target = dir.path() / "brevane_desktop";
  ASSERT_TRUE(utils::write_whole_file(target.string(), "old").ok());

  const std::string program = testing::read_file("/bin/true");
  const std::string artifact = testing::gzip(program);
  server.route("/b.gz", {200, artifact, {}});
  // The signature covers the gzip bytes as served, not the unpacked program. Encoding it as base64
  // removes the newlines, so it can be put into the JSON string below without escaping.
  const std::string signature = base64(keys.sign(artifact, "version:0.3.0 platform:linux-x86_64"));
  server.route("/latest.json", {200,
                                R"({"version":"0.3.0","notes":"New","platforms":{"linux-x86_64":{"url":")" +
                                    server.url("/b.gz") + R"(","signature":")" + signature + R"("}}})",
                                {}});
  UpdaterSettings settings;
  settings.endpoint = server.url("/latest.json");
  settings.pubkey = keys.public_key_base64();
  settings.current_version = "0.2.0";
  settings.platform = "linux-x86_64";
  settings.ca_file = certificate.cert_file();
  // The target is passed in, so the install replaces this file and not the running test program.
  UpdateService service(settings, target);

  auto checked = ask([&](auto r) { service.check("settings", r); });
  ASSERT_TRUE(checked.ok()) << checked.error().text;
  auto record = nlohmann::json::parse(*checked);
  EXPECT_EQ(record["available"], true);
  EXPECT_EQ(record["currentVersion"], "0.2.0");
  EXPECT_EQ(record["version"], "0.3.0");
  EXPECT_EQ(record["body"], "New");
  // The manifest has no `pub_date`, which becomes null here and not an empty string.
  EXPECT_TRUE(record["date"].is_null());
  EXPECT_EQ(record["rawJson"]["url"], server.url("/b.gz"));
  const std::int64_t rid = record["rid"];

  // Another window's handle, an unknown one, and installing before downloading are refused.
  auto foreign = ask([&](auto r) { service.download_and_install("main", rid, r); });
  ASSERT_FALSE(foreign.ok());
  // The same text as for a closed handle further down, so the answer does not tell another owner
  // that the id exists.
  EXPECT_EQ(foreign.error().text, "resource id " + std::to_string(rid) + " is invalid");
  auto early = ask([&](auto r) { service.install("settings", rid, r); });
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.error().text, "the update has not been downloaded");
  EXPECT_EQ(testing::read_file(target.string()), "old");

  auto downloaded = ask([&](auto r) { service.download("settings", rid, r); });
  ASSERT_TRUE(downloaded.ok()) << downloaded.error().text;
  EXPECT_EQ(testing::read_file(target.string()), "old");  // nothing written by a download
  auto installed = ask([&](auto r) { service.install("settings", rid, r); });
  ASSERT_TRUE(installed.ok()) << installed.error().text;
  // The answer is JSON text, so success without a value is the word null.
  EXPECT_EQ(*installed, "null");
  EXPECT_EQ(testing::read_file(target.string()), program);

  // The refused close must leave the handle in place, or the owner's close on the next line would
  // fail.
  EXPECT_FALSE(service.close("main", rid).ok());
  EXPECT_TRUE(service.close("settings", rid).ok());
  EXPECT_EQ(service.close("settings", rid).error().text, "resource id " + std::to_string(rid) + " is invalid");

  // A window that has gone takes its handles with it.
  auto again = ask([&](auto r) { service.check("settings", r); });
  ASSERT_TRUE(again.ok());
  const std::int64_t second = nlohmann::json::parse(*again)["rid"];
  // The earlier handle is closed by now, yet its id is not given out again.
  EXPECT_NE(second, rid);
  // Nothing was closed by hand before this, so the failing close below shows that the handle went
  // with its owner.
  service.drop_owner("settings");
  EXPECT_FALSE(service.close("settings", second).ok());
}

// The offered version equals the current one, 0.2.0. The entry still needs a `url` and a
// `signature` to be readable, but neither is used.
TEST(UpdateService, NoNewerReleaseAnswersNull) {
  testing::TestCertificate certificate;
  testing::HttpsServer server(certificate);
  server.route(
      "/latest.json",
      {200, R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://x","signature":"s"}}})", {}});
  UpdaterSettings settings;
  settings.endpoint = server.url("/latest.json");
  settings.current_version = "0.2.0";
  settings.platform = "linux-x86_64";
  settings.ca_file = certificate.cert_file();
  // The target does not exist, and a check must succeed without it.
  UpdateService service(settings, "/nonexistent/brevane_desktop");
  auto checked = ask([&](auto r) { service.check("settings", r); });
  ASSERT_TRUE(checked.ok()) << checked.error().text;
  EXPECT_EQ(*checked, "null");
}

}  // namespace
}  // namespace brevane::updater
