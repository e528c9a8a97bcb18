/*
 * Runs the Claude CLI check and registration against fake `claude` shell scripts and compares the
 * answers with exact texts. The cases build a FakePrograms of their own and pass its search path
 * through ClaudeOptions, so the script is what gets started. The check boils every ending down to
 * one word, while registration returns a Status whose error text tells why it failed.
 */
#include "controllers/commands/claude.hpp"

#include <gtest/gtest.h>

#include "support/fake_program.hpp"

namespace brevane::commands {
namespace {

using testing::FakePrograms;
using namespace std::chrono_literals;

// Joined by single spaces, as the script's "$*" joins them, so a changed, added or moved word no
// longer matches and the script ends with 3.
constexpr auto kRegisterArgs = "mcp add brevane --transport http http://localhost:17655/mcp --scope user";

struct Case {
  const char* name;
  const char* body;  // nullptr: no `claude` on the search path
  const char* check;
  // An empty text differs from nullptr: registration must fail, with nothing to report.
  const char* register_error;  // nullptr: registration succeeds
};

TEST(Claude, CheckAndRegistrationFollowTheToolsEnding) {
  // Answers 0 to two argument lines only, so the "exact lines" case fails if either call passes
  // anything else.
  const std::string checks_args = std::string(R"(if [ "$*" = "mcp get brevane" ]; then )") +
                                  "echo registered-output; exit 0; fi; " + R"(if [ "$*" = ")" + kRegisterArgs +
                                  R"(" ]; then echo fine; exit 0; fi; echo "unexpected: $*" >&2; exit 3)";
  // Exit code 0 alone means success, whatever is printed. Otherwise stderr becomes the error text,
  // trimmed at both ends, and a byte that is not UTF-8 (octal 377) turns into U+FFFD. Death by a
  // signal counts as a failure too.
  for (const auto& c : {
           Case{"absent", nullptr, "cli_not_found",
                "Claude CLI not found: No such file or directory (os error 2)"},
           Case{"exact lines", checks_args.c_str(), "registered", nullptr},
           Case{"exit 1 with stderr", "echo out; printf '  Error: already there \\n\\n' >&2; exit 1",
                "not_registered", "Error: already there"},
           Case{"exit 1 silent", "exit 1", "not_registered", ""},
           Case{"killed", "echo dying >&2; kill -9 $$", "not_registered", "dying"},
           Case{"invalid utf-8", "printf 'bad \\377 byte\\n' >&2; exit 2", "not_registered",
                "bad \xEF\xBF\xBD byte"},
           Case{"stdout only", "echo lots of output; exit 0", "registered", nullptr},
       }) {
    FakePrograms programs;
    if (c.body != nullptr) programs.add("claude", c.body);
    const ClaudeOptions options{.search_path = programs.search_path()};
    EXPECT_EQ(check_claude_mcp(options), c.check) << c.name;
    const Status registered = register_claude_mcp(options);
    if (c.register_error == nullptr) {
      EXPECT_TRUE(registered.ok()) << c.name << ": " << registered.error().text;
    } else {
      ASSERT_FALSE(registered.ok()) << c.name;
      EXPECT_EQ(registered.error().text, c.register_error) << c.name;
    }
  }
}

// The check gives the same word as for an absent tool; only registration tells the two apart, by
// error 13 instead of 2.
TEST(Claude, NonExecutableToolIsNotFound) {
  FakePrograms programs;
  programs.add("claude", "exit 0", /*executable=*/false);
  const ClaudeOptions options{.search_path = programs.search_path()};
  EXPECT_EQ(check_claude_mcp(options), "cli_not_found");
  const Status registered = register_claude_mcp(options);
  ASSERT_FALSE(registered.ok());
  EXPECT_EQ(registered.error().text, "Claude CLI not found: Permission denied (os error 13)");
}

TEST(Claude, ASlowToolIsStoppedAtTheLimit) {
  FakePrograms programs;
  programs.add("claude", "sleep 30");
  // Both limits are far below the 30 seconds of sleep. A check that runs out of time reads as not
  // registered, and the registration limit of 1000 ms is printed as 1 s.
  const ClaudeOptions options{
      .search_path = programs.search_path(), .check_limit = 200ms, .register_limit = 1000ms};
  EXPECT_EQ(check_claude_mcp(options), "not_registered");
  const Status registered = register_claude_mcp(options);
  ASSERT_FALSE(registered.ok());
  EXPECT_EQ(registered.error().text, "Claude CLI did not finish within 1 s");
}

}  // namespace
}  // namespace brevane::commands
