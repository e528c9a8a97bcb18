/*
 * Sends log batches to POST /logs on a running harness and follows each one to its four effects:
 * the reply, the stored rows, the shell's events and the items on the channel. The reply normally
 * comes before the batch is stored by a queued task, so a test calls `h.barrier()` before it looks
 * at the effects. The task also blocks when the channel is full, so tests that send many batches
 * drain it as they go. After a failed store the order changes: the next batch is tried before its
 * reply, which the full-disk test relies on.
 */
#include "controllers/http/ingestion.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/gzip.hpp"
#include "support/http_harness.hpp"

namespace brevane::http {
namespace {

using testing::batch_json;
using testing::HttpHarness;

// The record and the project id are pasted in unescaped. That lets a test pass a deliberately
// malformed record, but a project id with a quote or backslash would break the surrounding JSON.
std::string one(const std::string& record, const std::string& project = "p") {
  return R"({"projectId":")" + project + R"(","logs":[)" + record + "]}";
}
constexpr auto kGood = R"({"bucket":"b","level":"info","message":"m","timestamp":1})";

std::vector<std::string> event_names(const shell::HeadlessShell& shell) {
  std::vector<std::string> names;
  for (const auto& e : shell.emitted())
    names.push_back(e.event);
  return names;
}

TEST(PostLogs, RefusedBatchesAnswer400EmptyAndLeaveNoTrace) {
  HttpHarness h;
  // One bad record refuses the whole batch: the fourth body has a good record followed by one
  // without a timestamp. 9223372036854775808 is one past the largest signed 64-bit value, and a
  // repeated `env` is refused even though its first value is null.
  for (const std::string& body : std::vector<std::string>{
           R"({"projectId":"p","logs":[]})",
           one(kGood, ""),
           one(R"({"bucket":"b","level":null,"message":"m","timestamp":1})"),
           R"({"projectId":"p","logs":[)" + std::string(kGood) +
               R"(,{"bucket":"b","level":"i","message":"m"}]})",
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":1.0})"),
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":1e3})"),
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":"1"})"),
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":9223372036854775808})"),
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":1,"env":null,"env":"x"})"),
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":1,"tags":{"a":1}})"),
           one(R"({"bucket":"b","level":"i","message":"m","timestamp":1,"tags":{"a":false}})"),
           one(kGood) + "x",
           "not json",
       }) {
    const auto r = h.post_logs(body);
    EXPECT_EQ(r.status, 400u) << body;
    EXPECT_EQ(r.body, "") << body;
    EXPECT_FALSE(r.has("content-type")) << body;
  }
  // One barrier after the loop is enough. The harness is shared, so if a single body had been
  // accepted, its project row, event or channel item would still be there for the checks below.
  h.barrier();
  EXPECT_EQ(h.store.scalar("SELECT count(*) FROM projects"), "0");
  EXPECT_TRUE(h.shell->emitted().empty());
  EXPECT_TRUE(h.drain_channel().empty());
}

TEST(PostLogs, AcceptedBatchesAnswerTheSameBody) {
  HttpHarness h;
  // Several rows are near twins of refused ones. A repeated key inside `tags` is fine while a
  // repeated record field is not; a project id of one space counts as non-empty; "Level" is an
  // unknown key because names are case-sensitive, so its number does no harm. The row starting
  // with two brackets is the positional form, with the logs first and the project id second.
  for (const auto& [body, content_type] : std::vector<std::pair<std::string, std::string>>{
           {one(kGood), "application/json"},
           {one(kGood, " "), "text/plain"},
           {one(R"({"bucket":"","level":"","message":"","timestamp":-5})"), ""},
           {one(R"({"bucket":"b","level":"i","message":"m","timestamp":1,"tags":{"a":"1","a":"2"}})"), ""},
           {one(R"({"bucket":"b","level":"i","message":"m","timestamp":1,"x":[{"y":1}],"Level":3})"), ""},
           {one(kGood) + " \r\n\t", ""},
           {R"([[)" + std::string(kGood) + R"(],"p"])", ""},
           {batch_json("p", 300), ""},
       }) {
    std::map<std::string, std::string> headers;
    if (!content_type.empty()) headers["content-type"] = content_type;
    const auto r = h.post_logs(body, headers);
    EXPECT_EQ(r.status, 200u) << body.substr(0, 200);
    // `processed` is 0 even for the batch of 300, so a client cannot learn from it how many
    // records were stored.
    EXPECT_EQ(r.body, R"({"processed":0,"status":"ok"})");
    EXPECT_EQ(r.header("content-type"), "application/json");
    // The barrier must come first: a drain that ran before the storing task would find nothing,
    // and the items would pile up over the rounds.
    h.barrier();
    h.drain_channel();  // keep the channel from filling up
  }
}

TEST(PostLogs, GzipIsDecodedOnlyWhenAnnounced) {
  HttpHarness h;
  const std::string plain = one(kGood);
  const std::string gz = testing::gzip(plain);
  struct Case {
    std::string encoding;
    std::string body;
    unsigned status;
  };
  // The 200 rows match a case-sensitive search for "gzip" anywhere in the value, so "x-gzip" and
  // "br, gzip" both count. "GZIP" does not, which is why it fails with compressed bytes but
  // succeeds with plain JSON. Cutting four bytes removes the length field at the end of the gzip
  // trailer, and the body is refused although its compressed data is complete.
  for (const auto& [encoding, body, status] : std::vector<Case>{
           {"gzip", gz, 200},
           {"x-gzip", gz, 200},
           {"gzip, identity", gz, 200},
           {"br, gzip", gz, 200},
           {"gzip", plain, 400},  // announced but not gzip
           {"GZIP", gz, 400},     // read as JSON
           {"deflate", gz, 400},
           {"", gz, 400},                              // no header
           {"gzip", gz + testing::gzip("junk"), 200},  // only the first member
           {"gzip", gz.substr(0, gz.size() - 4), 400},
           {"gzip\x01", gz, 400},  // a value with a control byte counts as no header
           {"GZIP", plain, 200},
       }) {
    std::map<std::string, std::string> headers;
    if (!encoding.empty()) headers["content-encoding"] = encoding;
    const auto r = h.post_logs(body, headers);
    EXPECT_EQ(r.status, status) << encoding;
    h.barrier();
    h.drain_channel();
  }
  // Past the inflate bound: 413 with an empty body.
  std::string huge_batch = R"({"projectId":"p","pad":")" + std::string(kInflateLimit, ' ') + R"(","logs":[)" +
                           std::string(kGood) + "]}";
  // The padding alone fills `kInflateLimit`, so the JSON around it takes the text over. A run of
  // spaces shrinks to very little, which keeps the sent body small; the empty reply tells this 413
  // from the one for an oversized request, which carries a text.
  const auto bomb = h.post_logs(testing::gzip(huge_batch), {{"content-encoding", "gzip"}});
  EXPECT_EQ(bomb.status, 413u);
  EXPECT_EQ(bomb.body, "");
}

TEST(PostLogs, StoresRowsTagsAndSendsEveryRecordInOrder) {
  HttpHarness h;
  // Four records go in and three come out. The one with the empty level is dropped without using
  // up an id, so "line\nbreak" gets id 2 and the last record id 3, while the batch as a whole
  // still answers 200.
  const std::string body =
      R"({"projectId":"p","logs":[)"
      R"({"bucket":"api","level":"info","message":"first","timestamp":10,)"
      R"("context":{"b":1,"a":{"d":2,"c":3}},"tags":{"user":"u1","log_level":"x"},)"
      R"("traceId":"t","userId":"u","sessionId":"s","env":"e","appName":"n","appVersion":"v"},)"
      R"({"bucket":"api","level":"","message":"skipped","timestamp":11},)"
      R"({"bucket":"web","level":"warn","message":"line\nbreak","timestamp":12,"context":"text"},)"
      R"({"bucket":"api","level":"info","message":"third","timestamp":13,"tags":{}}]})";
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(h.post_logs(body).status, 200u);
  // The lines are printed by the storing task, so the capture may end only after the barrier. The
  // message's line break is printed as it is, which makes four output lines for three records.
  h.barrier();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "[LOG] Inserted log id=1, msg=first\n[LOG] Inserted log id=2, msg=line\nbreak\n"
            "[LOG] Inserted log id=3, msg=third\n");

  // A bucket id is the project id, a colon and the bucket name, so "api" in project "p" becomes
  // "p:api".
  EXPECT_EQ(h.store.scalar("SELECT group_concat(id || ':' || bucket_id || ':' || level, '|') FROM logs"),
            "1:p:api:info|2:p:web:warn|3:p:api:info");
  // Object keys are sorted at every depth before storing: b, a, d, c went in. A context that is a
  // plain string is kept as JSON too, so its quotes are part of the column.
  EXPECT_EQ(h.store.scalar("SELECT context FROM logs WHERE id = 1"), R"({"a":{"c":3,"d":2},"b":1})");
  EXPECT_EQ(h.store.scalar("SELECT context FROM logs WHERE id = 2"), R"("text")");
  EXPECT_EQ(h.store.scalar("SELECT tags FROM logs WHERE id = 1"), R"({"log_level":"x","user":"u1"})");
  // Tags that were left out are stored as NULL, while an empty object stays "{}". The channel
  // items below keep the same distinction.
  EXPECT_EQ(h.store.scalar("SELECT tags FROM logs WHERE id = 2"), "NULL");
  EXPECT_EQ(h.store.scalar("SELECT tags FROM logs WHERE id = 3"), "{}");
  // In SQL, joining a NULL makes the whole result NULL, so this single string also proves that
  // each of the seven columns was filled.
  EXPECT_EQ(
      h.store.scalar("SELECT trace_id || user_id || session_id || env || app_name || app_version || timestamp "
                     "FROM logs WHERE id = 1"),
      "tusenv10");
  // Tag rows carry the record's level under log_level, whatever the client's tags said.
  EXPECT_EQ(
      h.store.scalar(
          "SELECT group_concat(pair, '|') FROM (SELECT l.log_id || ':' || t.key || '=' || t.value AS pair "
          "FROM log_tag_map l JOIN tags t ON t.id = l.tag_id ORDER BY l.log_id, t.key)"),
      "1:log_level=info|1:user=u1|2:log_level=warn|3:log_level=info");
  EXPECT_EQ(h.store.scalar("SELECT name || '|' || workspace_id FROM projects"), "p|default");
  // A new project gets a filter at position 0. The three ones at the end are truth values: no
  // parent, no filter config, and an id that starts with "filter-", whose remainder is left
  // unchecked.
  EXPECT_EQ(
      h.store.scalar("SELECT type || '|' || name || '|' || position || '|' || (parent_id IS NULL) || '|' || "
                     "(filter_config IS NULL) || '|' || (id LIKE 'filter-%') FROM filters"),
      "filter|All Logs|0|1|1|1");
  EXPECT_EQ(h.store.scalar("SELECT group_concat(id, ',') FROM buckets"), "p:api,p:web");

  // The items carry the ids given by the database, so a record has to be inserted before it is
  // sent. The dropped record is missing here as well.
  const auto items = h.drain_channel();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].project_id, "p");
  EXPECT_EQ(items[0].entry.id, 1);
  EXPECT_EQ(items[0].entry.bucket, "api");
  EXPECT_EQ(items[0].entry.tags, (models::StringMap{{"user", "u1"}, {"log_level", "x"}}))
      << "the client's tags";
  EXPECT_EQ(items[0].entry.context->dump(), R"({"a":{"c":3,"d":2},"b":1})");
  EXPECT_EQ(items[1].entry.id, 2);
  EXPECT_EQ(items[1].entry.message, "line\nbreak");
  EXPECT_FALSE(items[1].entry.tags.has_value());
  EXPECT_EQ(items[2].entry.id, 3);
  EXPECT_EQ(items[2].entry.tags, models::StringMap{});
}

TEST(PostLogs, EventsFollowTheStoredBatchInOrder) {
  HttpHarness h;
  const std::string body = R"({"projectId":"p","logs":[)"
                           R"({"bucket":"b","level":"info","message":"1","timestamp":1},)"
                           R"({"bucket":"a","level":"info","message":"2","timestamp":1},)"
                           R"({"bucket":"b","level":"info","message":"3","timestamp":1,"tags":{"k":"v"}},)"
                           R"({"bucket":"b","level":"info","message":"4","timestamp":1,"tags":{"k":"v"}}]})";
  ASSERT_EQ(h.post_logs(body).status, 200u);
  h.barrier();
  // Two tag updates for four records: the first brings log_level=info and the third brings k=v,
  // while the second and fourth add no new value. They come ahead of the project event, and the
  // buckets follow in order of first use, b before a.
  EXPECT_THAT(event_names(*h.shell),
              ::testing::ElementsAre("brevane-tags-updated", "brevane-tags-updated", "brevane-new-project",
                                     "brevane-new-bucket", "brevane-new-bucket"));
  const auto events = h.shell->emitted();
  EXPECT_EQ(events[0].payload, R"("p")");
  EXPECT_EQ(events[0].target, "*");
  // The creation time differs from run to run, so a pattern stands in for it; the UTC offset is
  // still fixed as +00:00.
  EXPECT_THAT(events[2].payload,
              ::testing::MatchesRegex(
                  R"(\{"id":"p","workspaceId":"default","name":"p","createdAt":"[0-9-]+T[0-9:.]+\+00:00"\})"));
  EXPECT_THAT(events[3].payload,
              ::testing::StartsWith(R"({"id":"p:b","projectId":"p","name":"b","createdAt":")"));
  EXPECT_THAT(events[4].payload,
              ::testing::StartsWith(R"({"id":"p:a","projectId":"p","name":"a","createdAt":")"));

  // The same project, bucket and values again: nothing new to announce.
  h.shell->clear();
  ASSERT_EQ(h.post_logs(body).status, 200u);
  h.barrier();
  EXPECT_TRUE(h.shell->emitted().empty());
  // A new level is a new tag value; a project id with a colon gives a bucket id with two.
  ASSERT_EQ(h.post_logs(one(R"({"bucket":"x","level":"error","message":"m","timestamp":1})", "a:b")).status,
            200u);
  h.barrier();
  EXPECT_THAT(event_names(*h.shell),
              ::testing::ElementsAre("brevane-tags-updated", "brevane-new-project", "brevane-new-bucket"));
  EXPECT_EQ(h.store.scalar("SELECT id FROM buckets WHERE project_id = 'a:b'"), "a:b:x");
  // Nothing has been drained in this test, so the channel holds 4 + 4 + 1 items and the newest is
  // at the back.
  EXPECT_EQ(h.drain_channel().back().entry.bucket, "x");
}

TEST(PostLogs, AGetAfterTheAnswerSeesTheBatch) {
  HttpHarness h;
  // There is no barrier here on purpose: the GET itself has to wait for the task queued by the
  // POST. Twenty rounds give a wrong order more chances to show, and a fresh project each time
  // keeps the expected count at 5.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(h.post_logs(batch_json("p" + std::to_string(i), 5)).status, 200u);
    const auto page = h.get("/api/logs?projectId=p" + std::to_string(i));
    EXPECT_NE(page.body.find(R"("count":5)"), std::string::npos) << page.body;
    h.drain_channel();
  }
}

TEST(PostLogs, AFullChannelHoldsTheLockAndGetsWaitBehindIt) {
  HttpHarness h;
  ASSERT_EQ(h.post_logs(batch_json("p", 1005)).status, 200u);
  // The task is stuck on the full channel: a GET waits for it.
  auto pending = std::async(std::launch::async, [&] { return h.get("/api/projects"); });
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  std::size_t received = 0;
  // A single drain may return before the task has sent everything, since each drain makes room for
  // more. The loop must finish before `pending.get()`, because the GET cannot complete while the
  // task still waits for room.
  while (received < 1005)
    received += h.drain_channel().size();
  EXPECT_EQ(received, 1005u);
  EXPECT_EQ(pending.get().status, 200u);
}

// A big batch, so that a small page budget runs out within it.
std::string big_batch(const std::string& project, int n) {
  std::string logs;
  for (int i = 0; i < n; ++i) {
    if (i > 0) logs += ",";
    // Twenty such messages come to about 80,000 bytes, more than the free space left in a few
    // existing pages could take. The index at the end keeps the messages distinct.
    logs += R"({"bucket":"b","level":"info","message":")" + std::string(4000, 'x') + std::to_string(i) +
            R"(","timestamp":1})";
  }
  return R"({"projectId":")" + project + R"(","logs":[)" + logs + "]}";
}

TEST(PostLogs, AFullDiskIsReportedOnStderrAnd503UntilThereIsRoomAgain) {
  HttpHarness::Options options;
  options.pool_connections = 1;  // the pragma below reaches the one storing connection
  HttpHarness h(options);
  ASSERT_EQ(h.post_logs(batch_json("p", 1)).status, 200u);
  h.barrier();
  const std::string pages = h.store.scalar("PRAGMA page_count");
  auto set_max = [&](const std::string& n) {
    auto done = h.service_pool->run(
        [&](db::Connection& c) -> Status { return c.execute_script("PRAGMA max_page_count = " + n); });
    ASSERT_TRUE(done.ok()) << done.error().text;
  };
  // With the maximum set to the present page count, the database can still use space inside its
  // pages but cannot add one, so the next large batch fails as on a full disk.
  set_max(pages);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(h.post_logs(big_batch("p", 20)).status, 200u) << "the failure is not known yet";
  h.barrier();
  // The first failure is known by now, so this batch is tried before it is answered and the client
  // gets the 503. It fails too, hence two lines on stderr.
  const testing::HttpReply refused = h.post_logs(big_batch("p", 20));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused.status, 503u);
  EXPECT_THAT(refused.body, ::testing::HasSubstr("Logs cannot be stored at the moment: "));
  EXPECT_THAT(refused.body, ::testing::HasSubstr("full"));
  EXPECT_THAT(printed, ::testing::HasSubstr("Failed to store 20 of 20 log records for project p: "));
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << "one line per failed batch:\n" << printed;

  set_max("1000000");
  EXPECT_EQ(h.post_logs(big_batch("p", 20)).status, 200u) << "stored before the answer";
  // 1 + 20 = 21: neither failed batch left a row behind. No barrier is needed, since this batch
  // was stored before its answer.
  EXPECT_EQ(h.store.scalar("SELECT count(*) FROM logs"), "21");
  EXPECT_EQ(h.post_logs(batch_json("p", 2)).status, 200u);
  // The successful store ended the failure state, so answers again come ahead of storing and the
  // barrier is needed before counting 21 + 2.
  h.barrier();
  EXPECT_EQ(h.store.scalar("SELECT count(*) FROM logs"), "23");
}

TEST(PostLogs, ABatchOfTooManyRecordsIsRefusedWith413) {
  HttpHarness h;
  std::string logs;
  // The `<=` makes one record more than the limit.
  for (std::size_t i = 0; i <= kMaxBatchRecords; ++i) {
    if (i > 0) logs += ",";
    // The positional form spares the key names, which keeps a batch of this many records small.
    logs += R"(["","","b",null,null,"i","m",null,null,1])";
  }
  const std::string body = R"({"projectId":"p","logs":[)" + logs + "]}";
  // Compression keeps the request below the body limit, so the refusal comes from the record
  // count; the empty body confirms it, as the body limit answers with a text.
  const testing::HttpReply reply = h.post_logs(testing::gzip(body), {{"Content-Encoding", "gzip"}});
  EXPECT_EQ(reply.status, 413u);
  EXPECT_EQ(reply.body, "");
  h.barrier();
  EXPECT_EQ(h.store.scalar("SELECT count(*) FROM logs"), "0");
}

}  // namespace
}  // namespace brevane::http
