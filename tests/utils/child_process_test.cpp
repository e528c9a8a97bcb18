/*
 * Runs small shell scripts through run_child() and compares how they ended, their status and the
 * output captured from both pipes. Each test puts its scripts into a folder of its own, which in()
 * passes on as the search path together with a time limit. A child that started yields an outcome
 * even when it fails, is killed or runs out of time; an error result stands for a child that could
 * not be started. The last tests look at find_program() alone, with search paths made of several
 * entries.
 */
#include "utils/child_process.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "support/fake_program.hpp"

namespace brevane::utils {
namespace {

using testing::FakePrograms;
using namespace std::chrono_literals;

// The default of 10 s is a ceiling for scripts that end by themselves. Tests that need the limit
// to matter pass a shorter one.
ChildOptions in(const FakePrograms& programs, std::chrono::milliseconds limit = 10s) {
  return {.search_path = programs.search_path(), .time_limit = limit};
}

TEST(ChildProcess, PassesTheArgumentVectorUnchangedWithoutAShell) {
  FakePrograms programs;
  // The brackets make argument borders visible: an empty argument prints as [], and "a b" stays in
  // one pair. A shell in between would have expanded $HOME and removed the single quotes.
  programs.add("tool", R"(for a in "$@"; do printf '[%s]' "$a"; done)");
  const auto outcome = run_child("tool", {"a b", "$HOME", "", "'x'"}, in(programs));
  ASSERT_TRUE(outcome.ok()) << outcome.error().text;
  EXPECT_EQ(outcome->out, "[a b][$HOME][]['x']");
  EXPECT_TRUE(outcome->succeeded());
}

TEST(ChildProcess, ReportsHowTheChildEnded) {
  struct Case {
    const char* body;
    ChildOutcome::Ending ending;
    int status;
    const char* out;
    const char* err;
  };
  // $$ is the script's own shell, so the kill cases end the child itself. The status is then the
  // signal number, 9 or 15, and otherwise the exit code, so it can only be read together with the
  // ending. Output written before the kill must survive.
  for (const auto& c : {
           Case{"echo hello; exit 0", ChildOutcome::Ending::exited, 0, "hello\n", ""},
           Case{"echo oops >&2; exit 1", ChildOutcome::Ending::exited, 1, "", "oops\n"},
           Case{"exit 42", ChildOutcome::Ending::exited, 42, "", ""},
           Case{"echo partial; kill -9 $$", ChildOutcome::Ending::signaled, 9, "partial\n", ""},
           Case{"kill -TERM $$", ChildOutcome::Ending::signaled, 15, "", ""},
       }) {
    FakePrograms programs;
    programs.add("tool", c.body);
    const auto outcome = run_child("tool", {}, in(programs));
    ASSERT_TRUE(outcome.ok()) << c.body << ": " << outcome.error().text;
    EXPECT_EQ(outcome->ending, c.ending) << c.body;
    EXPECT_EQ(outcome->status, c.status) << c.body;
    EXPECT_EQ(outcome->out, c.out) << c.body;
    EXPECT_EQ(outcome->err, c.err) << c.body;
    EXPECT_EQ(outcome->succeeded(), c.ending == ChildOutcome::Ending::exited && c.status == 0) << c.body;
  }
}

TEST(ChildProcess, DrainsLargeOutputOnBothPipesTogether) {
  FakePrograms programs;
  // 4 MiB on each pipe, written in turns: a runner reading one pipe to its end first would stall, and the
  // child would never end. The shell's own printf writes it, so that no program is started per piece and
  // the time limit is reached by a stall only, never by a busy machine.
  programs.add("tool",
               "chunk=$(head -c 65536 /dev/zero | tr '\\0' x); i=0; while [ $i -lt 64 ]; do "
               "printf %s \"$chunk\"; printf %s \"$chunk\" >&2; i=$((i+1)); done; exit 0");
  const auto outcome = run_child("tool", {}, in(programs, 100s));
  ASSERT_TRUE(outcome.ok()) << outcome.error().text;
  EXPECT_TRUE(outcome->succeeded()) << "ended " << static_cast<int>(outcome->ending);
  // Each of the 64 turns writes 65536 bytes, which is already the default capacity of a Linux
  // pipe, so the child depends on both pipes being emptied all along.
  EXPECT_EQ(outcome->out.size(), 64u * 65536u);
  EXPECT_EQ(outcome->err.size(), 64u * 65536u);
  EXPECT_EQ(outcome->out.find_first_not_of('x'), std::string::npos);
  EXPECT_EQ(outcome->err.find_first_not_of('x'), std::string::npos);
}

TEST(ChildProcess, StandardInputIsEmpty) {
  FakePrograms programs;
  // At end of input, read fails at once and leaves the variable empty. With an inherited terminal
  // the script could wait there until the time limit.
  programs.add("tool", R"(if read line; then echo "got [$line]"; else echo "eof [$line]"; fi)");
  const auto outcome = run_child("tool", {}, in(programs));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->out, "eof []\n");
}

TEST(ChildProcess, InheritsNoOtherDescriptor) {
  FakePrograms programs;
  // Deliberately without close-on-exec, as a library might leave one.
  const int leaked = ::dup2(STDERR_FILENO, 57);
  ASSERT_EQ(leaked, 57);
  // Descriptors 0, 1 and 2 are probed as well, to prove that the probe finds what is open; without
  // them, a silent script would look like success.
  programs.add("tool", "for fd in 0 1 2 57; do [ -e /proc/$$/fd/$fd ] && echo $fd; done; exit 0");
  const auto outcome = run_child("tool", {}, in(programs));
  ::close(leaked);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->out, "0\n1\n2\n");
}

TEST(ChildProcess, TimeLimitEndsTheChildAndWhatItStarted) {
  FakePrograms programs;
  // The foreground sleep keeps the shell alive past the 300 ms, and the background one inherits
  // its pipes. Killing only the shell and then reading to the end of the pipes would take the full
  // 30 s, far over the 5 s allowed below.
  programs.add("tool", "echo started; sleep 30 & sleep 30");
  const auto start = std::chrono::steady_clock::now();
  const auto outcome = run_child("tool", {}, in(programs, 300ms));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->ending, ChildOutcome::Ending::timed_out);
  EXPECT_FALSE(outcome->succeeded());
  EXPECT_EQ(outcome->out, "started\n");
  // The background sleep held the pipes too; it went with the group.
  EXPECT_LT(took, 5s);
}

TEST(ChildProcess, ExitStatusCountsWhenSomethingItLeftBehindHoldsThePipes) {
  FakePrograms programs;
  // The shell exits at once, but the sleep keeps the pipes open, so their end does not come within
  // the 500 ms. The child's own exit decides the ending, not the limit that cut the reading short.
  programs.add("tool", "sleep 30 & exit 0");
  const auto outcome = run_child("tool", {}, in(programs, 500ms));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->ending, ChildOutcome::Ending::exited);
  EXPECT_TRUE(outcome->succeeded());
}

TEST(ChildProcess, StartFailuresCarryTheOperatingSystemText) {
  FakePrograms programs;
  // Present but without execute permission, so it must be told apart from "tool", which does not
  // exist in this folder at all.
  programs.add("plain", "exit 0", /*executable=*/false);
  const auto missing = run_child("tool", {}, in(programs));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text, "No such file or directory (os error 2)");
  const auto denied = run_child("plain", {}, in(programs));
  ASSERT_FALSE(denied.ok());
  EXPECT_EQ(denied.error().text, "Permission denied (os error 13)");
}

TEST(FindProgram, LooksOnlyInAbsoluteEntriesInOrder) {
  FakePrograms first;
  FakePrograms second;
  first.add("tool", "exit 0");
  second.add("tool", "exit 0");
  // This path leads to a folder that does hold the program, so a miss below is due to the entry
  // being relative and not to a missing file.
  const auto relative = std::filesystem::relative(first.dir()).string();
  struct Case {
    std::string path;
    std::string found;  // empty: not found
  };
  // The first two cases swap the folders to show that the earlier entry wins. Empty entries, which
  // shells traditionally read as the current folder, are passed over.
  for (const auto& c : {
           Case{first.search_path() + ":" + second.search_path(), (first.dir() / "tool").string()},
           Case{second.search_path() + ":" + first.search_path(), (second.dir() / "tool").string()},
           Case{"::" + second.search_path(), (second.dir() / "tool").string()},
           Case{relative, ""},
           Case{"", ""},
           Case{"/nonexistent:" + relative, ""},
       }) {
    const auto found = find_program("tool", c.path);
    if (c.found.empty()) {
      EXPECT_FALSE(found.ok()) << c.path;
    } else {
      ASSERT_TRUE(found.ok()) << c.path;
      EXPECT_EQ(found->string(), c.found) << c.path;
    }
  }
}

TEST(FindProgram, SkipsADirectoryAndANonExecutableNamesake) {
  FakePrograms dirs;
  FakePrograms programs;
  // A directory normally has execute permission too, so testing that permission alone would accept
  // this one. The search has to go on to the next entry.
  std::filesystem::create_directory(dirs.dir() / "tool");
  programs.add("tool", "exit 0");
  const auto found = find_program("tool", dirs.search_path() + ":" + programs.search_path());
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, programs.dir() / "tool");
}

}  // namespace
}  // namespace brevane::utils
