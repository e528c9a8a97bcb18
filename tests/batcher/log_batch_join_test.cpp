/*
 * Checks that two log batch payloads, each a JSON object with a project id and a list of logs, are
 * joined into one payload of the same shape. Two tests run tables of payload pairs, one through
 * join_log_batches and one through join_onto_joined_log_batches, and compare either the exact
 * joined text or the empty result that means the pair stays apart. The last test takes payloads
 * that emit_log_batch wrote to a headless shell, joins the first two strictly and then adds the
 * third to that result, since the second joiner expects an earlier join as its first argument.
 */
#include "batcher/log_batch_join.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batcher/batcher.hpp"
#include "doubles/headless_shell.hpp"

namespace brevane::batcher {
namespace {

TEST(LogBatchJoin, JoinsOneProjectsListsInOrderAndLeavesEverythingElseApart) {
  struct Case {
    const char* what;
    const char* waiting;
    const char* next;
    // Empty when the pair must stay apart; otherwise the whole text, so a stray blank or comma
    // fails the comparison too.
    std::optional<std::string> joined;
  };
  // The empty lists are the cases where no comma may be added: [] with [{"id":2}] gives
  // [{"id":2}], and a list holding just a blank counts as empty. Some refused rows are valid JSON
  // in another layout, such as swapped keys or a blank after a colon, so the layout has to match
  // as well as the project.
  const Case cases[] = {
      {"one project", R"({"projectId":"p","logs":[{"id":1},{"id":2}]})",
       R"({"projectId":"p","logs":[{"id":3}]})", R"({"projectId":"p","logs":[{"id":1},{"id":2},{"id":3}]})"},
      {"two projects", R"({"projectId":"p","logs":[{"id":1}]})", R"({"projectId":"q","logs":[{"id":2}]})",
       std::nullopt},
      {"one id the start of the other", R"({"projectId":"p","logs":[{"id":1}]})",
       R"({"projectId":"pp","logs":[{"id":2}]})", std::nullopt},
      {"the waiting list empty", R"({"projectId":"p","logs":[]})", R"({"projectId":"p","logs":[{"id":2}]})",
       R"({"projectId":"p","logs":[{"id":2}]})"},
      {"the next list empty", R"({"projectId":"p","logs":[{"id":1}]})", R"({"projectId":"p","logs":[]})",
       R"({"projectId":"p","logs":[{"id":1}]})"},
      {"both lists empty", R"({"projectId":"p","logs":[]})", R"({"projectId":"p","logs":[]})",
       R"({"projectId":"p","logs":[]})"},
      {"blanks inside the lists", R"({"projectId":"p","logs":[ ]})", R"({"projectId":"p","logs":[ {"id":2} ]})",
       R"({"projectId":"p","logs":[{"id":2}]})"},
      {"escaped quotes and brackets in the project id", R"({"projectId":"a\"],\"logs\":[","logs":[1]})",
       R"({"projectId":"a\"],\"logs\":[","logs":[2]})", R"({"projectId":"a\"],\"logs\":[","logs":[1,2]})"},
      {"a quote escaped in one id only", R"({"projectId":"a\"","logs":[1]})",
       R"({"projectId":"a\\","logs":[2]})", std::nullopt},
      {"brackets and quotes in messages", R"({"projectId":"p","logs":[{"message":"]}\"[{"}]})",
       R"({"projectId":"p","logs":[{"message":"\\\"]}"}]})",
       R"({"projectId":"p","logs":[{"message":"]}\"[{"},{"message":"\\\"]}"}]})"},
      {"keys in another order", R"({"logs":[1],"projectId":"p"})", R"({"projectId":"p","logs":[2]})",
       std::nullopt},
      {"a further key", R"({"projectId":"p","logs":[1]})", R"({"projectId":"p","logs":[2],"more":[3]})",
       std::nullopt},
      {"a blank after a colon", R"({"projectId": "p","logs":[1]})", R"({"projectId":"p","logs":[2]})",
       std::nullopt},
      {"a project id that is not a string", R"({"projectId":1,"logs":[1]})", R"({"projectId":1,"logs":[2]})",
       std::nullopt},
      {"logs that are not a list", R"({"projectId":"p","logs":{"a":1}})", R"({"projectId":"p","logs":[2]})",
       std::nullopt},
      {"a list that is not JSON", R"({"projectId":"p","logs":[1,]})", R"({"projectId":"p","logs":[2]})",
       std::nullopt},
      {"text after the object", R"({"projectId":"p","logs":[1]})", R"({"projectId":"p","logs":[2]} )",
       std::nullopt},
      {"cut short", R"({"projectId":"p","logs":[1]})", R"({"projectId":"p","logs":[2)", std::nullopt},
      {"not an object", R"([1])", R"({"projectId":"p","logs":[2]})", std::nullopt},
  };
  // A mismatch is recorded without ending the test, so the remaining rows still run; the row's
  // name identifies it in the output.
  for (const auto& c : cases)
    EXPECT_EQ(join_log_batches(c.waiting, c.next), c.joined) << c.what;
}

// Onto a joined payload, whose own list is not read again: `next` is checked as join_log_batches checks it,
// and the joined payload's start and end must be as a join writes them.
TEST(LogBatchJoin, JoinsOntoAJoinedPayloadCheckingTheNextWhole) {
  struct Case {
    const char* what;
    const char* joined;
    const char* next;
    std::optional<std::string> out;
  };
  // The row holding no more than a head ends in [ without a closing ]}, and is refused even though
  // the next list is empty and would add nothing. Ids of unequal length are tried both ways round,
  // p with pp and pp with p, because comparing just the characters they share would take them for
  // one project.
  const Case cases[] = {
      {"one project", R"({"projectId":"p","logs":[{"id":1},{"id":2}]})",
       R"({"projectId":"p","logs":[{"id":3}]})", R"({"projectId":"p","logs":[{"id":1},{"id":2},{"id":3}]})"},
      {"the joined list empty", R"({"projectId":"p","logs":[]})", R"({"projectId":"p","logs":[{"id":2}]})",
       R"({"projectId":"p","logs":[{"id":2}]})"},
      {"the next list empty", R"({"projectId":"p","logs":[{"id":1}]})", R"({"projectId":"p","logs":[]})",
       R"({"projectId":"p","logs":[{"id":1}]})"},
      {"blanks inside the next list", R"({"projectId":"p","logs":[1]})", R"({"projectId":"p","logs":[ 2 ]})",
       R"({"projectId":"p","logs":[1,2]})"},
      {"escaped quotes and brackets in the project id", R"({"projectId":"a\"],\"logs\":[","logs":[1]})",
       R"({"projectId":"a\"],\"logs\":[","logs":[2]})", R"({"projectId":"a\"],\"logs\":[","logs":[1,2]})"},
      {"two projects", R"({"projectId":"p","logs":[1]})", R"({"projectId":"q","logs":[2]})", std::nullopt},
      {"the next id longer", R"({"projectId":"p","logs":[1]})", R"({"projectId":"pp","logs":[2]})",
       std::nullopt},
      {"the next id shorter", R"({"projectId":"pp","logs":[1]})", R"({"projectId":"p","logs":[2]})",
       std::nullopt},
      {"a next list that is not JSON", R"({"projectId":"p","logs":[1]})", R"({"projectId":"p","logs":[2,]})",
       std::nullopt},
      {"text after the next object", R"({"projectId":"p","logs":[1]})", R"({"projectId":"p","logs":[2]} )",
       std::nullopt},
      {"the joined payload cut short", R"({"projectId":"p","logs":[1)", R"({"projectId":"p","logs":[2]})",
       std::nullopt},
      {"the joined payload no more than its head", R"({"projectId":"p","logs":[)",
       R"({"projectId":"p","logs":[]})", std::nullopt},
      {"the joined payload not an object", R"([1])", R"({"projectId":"p","logs":[2]})", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(join_onto_joined_log_batches(c.joined, c.next), c.out) << c.what;
}

// Bucket and level are fixed; the caller varies what matters to a join, the id for the order and
// the project and message for the quoting.
models::LogEntry entry(std::int64_t id, std::string project, std::string message) {
  models::LogEntry e;
  e.id = id;
  e.project_id = std::move(project);
  e.bucket = "b";
  e.level = "info";
  e.message = std::move(message);
  return e;
}

// The joiner reads what the batcher writes: three batches joined into one hold every record in order.
TEST(LogBatchJoin, JoinsTheBatchersOwnPayloads) {
  // The id holds a quote, brackets and a brace and ends in a backslash. As JSON it reads
  // q\"[x]}\\, so an escaped backslash stands right before the closing quote and must not be taken
  // as escaping it.
  const std::string project = R"(q"[x]}\)";
  shell::HeadlessShell shell;
  emit_log_batch(shell, project, {entry(1, project, R"(a "]}" b)"), entry(2, project, R"([{\")")});
  // A batch without records still emits a payload, as the count of three below demands, so the
  // join also meets an empty list in the batcher's own writing.
  emit_log_batch(shell, project, {});
  emit_log_batch(shell, project, {entry(3, project, "é\n\t")});
  // Held as a separate object, because emitted[0] is read again after shell.clear().
  const auto emitted = shell.emitted();
  ASSERT_EQ(emitted.size(), 3u);

  // Neither payload has been through a joiner yet, so the first join has to be the one that checks
  // both.
  auto joined = join_log_batches(emitted[0].payload, emitted[1].payload);
  ASSERT_TRUE(joined);
  joined = join_onto_joined_log_batches(*joined, emitted[2].payload);
  ASSERT_TRUE(joined);
  // Both routes must give the same text. The inner result can be dereferenced because the same
  // join was asserted above.
  EXPECT_EQ(joined,
            join_log_batches(*join_log_batches(emitted[0].payload, emitted[1].payload), emitted[2].payload));

  // Parsing shows that the result is valid JSON and undoes the escaping, so id and messages
  // compare with the plain strings given to entry().
  const auto payload = nlohmann::json::parse(*joined);
  EXPECT_EQ(payload.at("projectId"), project);
  std::vector<std::pair<std::int64_t, std::string>> records;
  for (const auto& log : payload.at("logs"))
    records.emplace_back(log.at("id").get<std::int64_t>(), log.at("message").get<std::string>());
  EXPECT_EQ(records, (std::vector<std::pair<std::int64_t, std::string>>{
                         {1, R"(a "]}" b)"}, {2, R"([{\")"}, {3, "é\n\t"}}));
  shell.clear();
  // This id is the first one without its last two characters, so the refusals below depend on
  // comparing the ids to their end.
  emit_log_batch(shell, R"(q"[x]})", {entry(4, R"(q"[x]})", "m")});
  EXPECT_FALSE(join_log_batches(emitted[0].payload, shell.emitted().at(0).payload)) << "another project";
  EXPECT_FALSE(join_onto_joined_log_batches(*joined, shell.emitted().at(0).payload)) << "another project";
}

}  // namespace
}  // namespace brevane::batcher
