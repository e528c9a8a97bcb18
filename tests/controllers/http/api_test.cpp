/*
 * Tests the read side of the HTTP interface: project and bucket lists, paged log queries and the
 * tail over all projects. Each test starts its own harness and sends real request targets, so URL
 * decoding and parameter parsing are covered together with the queries. Tests that post logs first
 * call the harness's barrier before they read. Failures come in two forms: unreadable input gets
 * status 400 with a plain text reason, and a database failure gets status 500 with nothing else.
 */
#include "controllers/http/api.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/use_future.hpp>
#include <future>

#include "support/http_harness.hpp"

namespace brevane::http {
namespace {

using testing::batch_json;
using testing::HttpHarness;

// 250 logs in project p (ids 1-250, messages m0-m249), 30 of them level error in project q after them.
void fill(HttpHarness& h) {
  ASSERT_EQ(h.post_logs(batch_json("p", 250)).status, 200u);
  std::string q = R"({"projectId":"q","logs":[)";
  // Odd numbers become error and even ones warn, 15 of each. They are stored after the 250 logs of
  // p and so take the ids 251 to 280.
  for (int i = 0; i < 30; ++i) {
    q += std::string(i ? "," : "") + R"({"bucket":"api","level":")" + (i % 2 ? "error" : "warn") +
         R"(","message":"q)" + std::to_string(i) + R"(","timestamp":5})";
  }
  ASSERT_EQ(h.post_logs(q + "]}").status, 200u);
  h.barrier();
  h.drain_channel();
}

struct Page {
  unsigned status;
  std::vector<std::int64_t> ids;
  std::size_t count;
  bool has_more;
};

// Fetches a target and reduces the answer to what the paging tests compare. For a status other
// than 200 the body is not parsed, and the page holds only the status, with no ids and a count of
// 0.
Page page(HttpHarness& h, const std::string& target) {
  const auto r = h.get(target);
  Page p{r.status, {}, 0, false};
  if (r.status != 200) return p;
  EXPECT_EQ(r.header("content-type"), "application/json");
  const auto json = nlohmann::json::parse(r.body);
  EXPECT_EQ(json.size(), 3u);
  for (const auto& log : json.at("logs"))
    p.ids.push_back(log.at("id").get<std::int64_t>());
  p.count = json.at("count").get<std::size_t>();
  p.has_more = json.at("hasMore").get<bool>();
  // The count is the number of logs on this page, not the number of matches in the database.
  EXPECT_EQ(p.count, p.ids.size()) << target;
  return p;
}

TEST(QueryApi, CatalogLists) {
  HttpHarness h;
  EXPECT_EQ(h.get("/api/projects").body, "[]");
  ASSERT_EQ(
      h.post_logs(R"({"projectId":"my app","logs":[{"bucket":"web","level":"i","message":"m","timestamp":1}]})")
          .status,
      200u);
  h.barrier();
  const auto projects = nlohmann::json::parse(h.get("/api/projects").body);
  // No project was created explicitly: posting logs made both the project, placed in the default
  // workspace, and its bucket.
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0].at("id"), "my app");
  EXPECT_EQ(projects[0].at("workspaceId"), "default");
  // The %20 in the path decodes to a space. The bucket id joins project and bucket name with a
  // colon.
  const auto buckets = h.get("/api/projects/my%20app/buckets");
  EXPECT_EQ(buckets.status, 200u);
  EXPECT_EQ(nlohmann::json::parse(buckets.body)[0].at("id"), "my app:web");
  EXPECT_EQ(h.get("/api/projects/nope/buckets").body, "[]");
  EXPECT_EQ(h.get("/api/projects/my+app/buckets").body, "[]") << "a plus sign stays a plus sign";
  // The byte FF cannot occur in UTF-8, so the path is refused before any lookup, unlike an unknown
  // project, which gives an empty list.
  const auto bad = h.get("/api/projects/%FF/buckets");
  EXPECT_EQ(bad.status, 400u);
  EXPECT_EQ(bad.body, "Invalid URL: Invalid UTF-8 in `projectId`");
  EXPECT_EQ(bad.header("content-type"), "text/plain; charset=utf-8");
  h.drain_channel();
}

TEST(QueryApi, UnreadableQueryStringsAnswer400WithTheReadingError) {
  HttpHarness h;
  struct Case {
    const char* target;
    const char* error;
  };
  // Names are matched with case, so ProjectId does not count as projectId. In a query string a
  // plus sign decodes to a space, which is why limit=+5 is not a number. A known field may appear
  // only once, and an id of twenty digits does not fit into 64 bits.
  for (const auto& [target, error] : {
           Case{"/api/logs", "missing field `projectId`"},
           Case{"/api/logs?ProjectId=a", "missing field `projectId`"},
           Case{"/api/logs?projectId=a&projectId=b", "duplicate field `projectId`"},
           Case{"/api/logs?projectId=a&limit=abc", "invalid digit found in string"},
           Case{"/api/logs?projectId=a&limit=", "cannot parse integer from empty string"},
           Case{"/api/logs?projectId=a&limit=+5", "invalid digit found in string"},
           Case{"/api/logs?projectId=a&tags=x", R"(invalid type: string "x", expected a map)"},
           Case{"/api/logs?projectId=a&tags=", R"(invalid type: string "", expected a map)"},
           Case{"/api/logs?projectId=a&beforeId=99999999999999999999",
                "number too large to fit in target type"},
           Case{"/api/logs/tail?limit=x", "invalid digit found in string"},
           Case{"/api/logs/tail?level=a&level=b", "duplicate field `level`"},
       }) {
    const auto r = h.get(target);
    EXPECT_EQ(r.status, 400u) << target;
    EXPECT_EQ(r.body, std::string("Failed to deserialize query string: ") + error) << target;
    EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8") << target;
  }
}

TEST(QueryApi, PagesCapsAndTail) {
  HttpHarness h;
  fill(h);
  // Without a limit a page holds 50 logs, newest first: ids 250 down to 201, with 200 older ones
  // left.
  auto first = page(h, "/api/logs?projectId=p");
  EXPECT_EQ(first.count, 50u);
  EXPECT_TRUE(first.has_more);
  EXPECT_EQ(first.ids.front(), 250);
  EXPECT_EQ(first.ids.back(), 201);
  // beforeId excludes the id it names, so 201 leads to ids 200 down to 1. These fill the limit
  // exactly and yet nothing more is reported, so a full page alone does not mean that another
  // follows. Written as %2B, the plus sign of the limit survives decoding and is accepted.
  auto older = page(h, "/api/logs?projectId=p&limit=%2B200&beforeId=" + std::to_string(first.ids.back()));
  EXPECT_EQ(older.count, 200u);
  EXPECT_FALSE(older.has_more);
  EXPECT_EQ(older.ids.front(), 200);
  // A limit above 200 is cut to 200; zero and negative limits give an empty page, not an error.
  EXPECT_EQ(page(h, "/api/logs?projectId=p&limit=500").count, 200u);
  EXPECT_EQ(page(h, "/api/logs?projectId=p&limit=0").count, 0u);
  EXPECT_EQ(page(h, "/api/logs?projectId=p&limit=-3").count, 0u);
  // Unknown parameters are ignored, even when repeated.
  EXPECT_EQ(page(h, "/api/logs?projectId=p&foo=1&foo=2").count, 50u);
  EXPECT_EQ(page(h, "/api/logs?projectId=p&search=m24&limit=200").count, 11u);  // m24, m240-m249
  // Longer than SQLite's shipped LIKE pattern limit (50,000 bytes): still a search, never a 500.
  const auto long_search = page(h, "/api/logs?projectId=p&search=m24" + std::string(60000, 'x'));
  EXPECT_EQ(long_search.status, 200u);
  EXPECT_EQ(long_search.count, 0u);
  // An empty projectId counts as present; it simply matches no logs.
  const auto none = page(h, "/api/logs?projectId=");
  EXPECT_EQ(none.status, 200u);
  EXPECT_EQ(none.count, 0u);
  EXPECT_FALSE(none.has_more);
  // Levels are separated by commas, and the space after the comma is dropped, so both levels match
  // and all 30 logs of q return.
  EXPECT_EQ(page(h, "/api/logs?projectId=q&level=error,%20warn&bucket=api").count, 30u);

  auto tail = page(h, "/api/logs/tail");
  // The tail has its own limits: 20 by default and at most 100.
  EXPECT_EQ(tail.count, 20u);
  EXPECT_EQ(tail.ids.front(), 280) << "newest of all projects first";
  EXPECT_TRUE(tail.has_more);
  EXPECT_EQ(page(h, "/api/logs/tail?limit=500").count, 100u);
  EXPECT_EQ(page(h, "/api/logs/tail?limit=0").count, 0u);
  EXPECT_EQ(page(h, "/api/logs/tail?limit=-7").count, 0u);
  auto errors = page(h, "/api/logs/tail?level=error&limit=100");
  EXPECT_EQ(errors.count, 15u);
  EXPECT_FALSE(errors.has_more);
  EXPECT_EQ(page(h, "/api/logs/tail?level=error,warn&limit=100").count, 30u);
}

TEST(QueryApi, DatabaseErrorsAnswer500Empty) {
  HttpHarness h;
  // Taking the tables away while the server runs makes each of the four queries fail in the
  // database.
  h.store.exec(
      "DROP TABLE log_tag_map; DROP TABLE logs; ALTER TABLE buckets RENAME TO gone_buckets; "
      "ALTER TABLE projects RENAME TO gone_projects;");
  for (const char* target :
       {"/api/logs?projectId=p", "/api/logs/tail", "/api/projects", "/api/projects/p/buckets"}) {
    const auto r = h.get(target);
    EXPECT_EQ(r.status, 500u) << target;
    // The body stays empty, so no database message reaches the client.
    EXPECT_EQ(r.body, "") << target;
    EXPECT_FALSE(r.has("content-type")) << target;
  }
}

TEST(QueryApi, AnswersWaitForTheLockHoldersBeforeThem) {
  HttpHarness h;
  // The test holds the state's lock itself, so the request has to run on another thread and is
  // expected to be still waiting after 200 milliseconds.
  auto held = h.state->lock(boost::asio::use_future).get();
  auto pending = std::async(std::launch::async, [&] { return h.get("/api/projects"); });
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // Unreadable input is answered without the lock.
  EXPECT_EQ(h.get("/api/logs").status, 400u);
  // The pending request can finish only after this; waiting for its result earlier would block the
  // test forever.
  held.unlock();
  EXPECT_EQ(pending.get().status, 200u);
}

}  // namespace
}  // namespace brevane::http
