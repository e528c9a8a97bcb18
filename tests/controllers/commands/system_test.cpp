/*
 * Tests the commands that deal with the host: stored preferences, file export, build information,
 * the claude command line program and context menus. Calls go through the fixture by command name,
 * JSON arguments and a window label, which is main when left out. The fixture's shell stands in
 * for the desktop: it holds the save paths granted to a window and records popups and emitted
 * events for the tests to read back. File tests work on real files in a temporary directory, so a
 * path has to be granted before a write to it can succeed.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>

#include "lib/menu_router.hpp"
#include "support/command_fixture.hpp"
#include "support/fake_program.hpp"
#include "support/temp_dir.hpp"

namespace brevane::commands {
namespace {

using testing::answer_text;
using testing::CommandFixture;

// Copies the raw bytes, without newline translation. A file that cannot be opened also gives an
// empty string, so an empty result does not prove that the file exists.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(PreferenceCommands, ReadAndUpsertByKey) {
  CommandFixture f(/*seeded=*/false);
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
  };
  for (const auto& c : {
           Case{"get_app_preference", R"({"key":"theme"})", R"("auto")"},
           Case{"get_app_preference", R"({"key":"never set"})", "null"},
           Case{"set_app_preference", R"({"key":"theme","value":"dark"})", "null"},
           Case{"set_app_preference", R"({"key":"theme","value":"light"})", "null"},
           Case{"get_app_preference", R"({"key":"theme"})", R"("light")"},
           Case{"set_app_preference", R"({"key":"last_route","value":""})", "null"},
           Case{"get_app_preference", R"({"key":"last_route"})", R"("")"},
           Case{"set_app_preference", R"({"key":"quote","value":"say \"hi\" \u00e9"})", "null"},
           Case{"get_app_preference", R"({"key":"quote"})", "\"say \\\"hi\\\" \xC3\xA9\""},
           Case{"set_app_preference", R"({"key":"zoom_level","value":1})",
                "error: invalid args `value` for command `set_app_preference`: invalid type: integer `1`, "
                "expected a "
                "string"},
       }) {
    EXPECT_EQ(answer_text(f.call(c.command, c.args)), c.answer) << c.command << " " << c.args;
  }
  // Setting theme twice must replace its row, not add a second one.
  EXPECT_EQ(f.scalar("SELECT count(*) FROM app_preferences WHERE key = 'theme'"), "1");
}

TEST(WriteFileCommand, WritesExactlyTheContentToAGrantedPath) {
  CommandFixture f(/*seeded=*/false);
  testing::TempDir dir;
  const auto file = dir.path() / "export.csv";
  // The grant belongs to a window label and a path together; the refusals further down vary one of
  // them at a time.
  f.shell.grant_save_path("main", file.string());
  // The content is pasted in as a finished JSON literal, so callers bring their own quotation
  // marks and can send escapes such as \n.
  const auto write = [&](const std::string& content, const std::string& label = "main") {
    return answer_text(
        f.call("write_file", R"({"path":")" + file.string() + R"(","content":)" + content + "}", label));
  };

  { std::ofstream(file) << "an older, much longer text that must not survive"; }
  // The earlier text is longer than the new one, so a write that did not cut the file would leave
  // its tail behind. The JSON escape \n arrives as one newline byte.
  EXPECT_EQ(write(R"("id,level\n1,info")"), "null");
  EXPECT_EQ(read_file(file), "id,level\n1,info");
  // Empty content is a valid write and leaves an empty file.
  EXPECT_EQ(write(R"("")"), "null");
  EXPECT_EQ(read_file(file), "");
  // 3 << 20 is 3,145,728 bytes, large enough to show that a long argument is written to its end,
  // including the two-byte character that follows it.
  std::string big(3 << 20, 'x');
  EXPECT_EQ(write("\"" + big + "\u00e9\""), "null");
  EXPECT_EQ(read_file(file), big + "\xC3\xA9");

  // Another window did not pick this path, and nobody picked the other one.
  EXPECT_EQ(write(R"("stolen")", "settings"),
            "error: write_file refused: the path was not chosen in a save dialog of this window");
  EXPECT_EQ(answer_text(
                f.call("write_file", R"({"path":")" + (dir.path() / "other").string() + R"(","content":"x"})")),
            "error: write_file refused: the path was not chosen in a save dialog of this window");
  // A refusal has to come before the file is opened for writing, otherwise an empty file would be
  // left here.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "other"));
  EXPECT_EQ(read_file(file).size(), big.size() + 2);
}

TEST(WriteFileCommand, AnswersTheOperatingSystemText) {
  CommandFixture f(/*seeded=*/false);
  testing::TempDir dir;
  const auto missing = (dir.path() / "no such folder" / "x.json").string();
  // Mode 0500 lets the owner list and enter the directory but not create files in it.
  const auto locked_dir = dir.path() / "locked";
  std::filesystem::create_directory(locked_dir);
  ::chmod(locked_dir.c_str(), 0500);
  const auto locked = (locked_dir / "x.json").string();
  const std::string with_nul = dir.path().string() + "/a\\u0000b";
  // All paths are granted first, so the answers below come from the attempt to write and not from
  // the grant check.
  for (const auto& path : {missing, locked, dir.path().string()})
    f.shell.grant_save_path("main", path);
  // The grant has to hold the parsed form of the path with the real NUL byte. The byte is built as
  // a string of length one, because a plain literal would end at it.
  f.shell.grant_save_path("main", dir.path().string() + "/a" + std::string(1, '\0') + "b");

  struct Case {
    std::string path;
    std::string answer;
  };
  for (const auto& c : {
           Case{missing, "error: No such file or directory (os error 2)"},
           Case{dir.path().string(), "error: Is a directory (os error 21)"},
           Case{with_nul, "error: file name contained an unexpected NUL byte"},
       }) {
    EXPECT_EQ(answer_text(f.call("write_file", R"({"path":")" + c.path + R"(","content":"x"})")), c.answer)
        << c.path;
  }
  // Root is not bound by the permission bits of the directory, so the refusal can be expected only
  // for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(answer_text(f.call("write_file", R"({"path":")" + locked + R"(","content":"x"})")),
              "error: Permission denied (os error 13)");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no such folder"));
  // The system's file calls end a path at the first NUL, so a path passed on unchecked would have
  // created a file named a.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
  ::chmod(locked_dir.c_str(), 0700);
}

TEST(WriteFileCommand, AFailedWriteLeavesTheEarlierFileWhole) {
  CommandFixture f(/*seeded=*/false);
  testing::TempDir dir;
  const auto file = dir.path() / "export.json";
  const auto link = dir.path() / "latest.json";
  { std::ofstream(file) << "the earlier export"; }
  ::chmod(file.c_str(), 0600);
  std::filesystem::create_symlink(file, link);
  for (const auto& path : {file, link})
    f.shell.grant_save_path("main", path.string());
  // Unlike the helper in the earlier test, this one adds the quotation marks itself, so the
  // content must already be valid inside a JSON string.
  const auto write = [&](const std::filesystem::path& path, const std::string& content) {
    return answer_text(
        f.call("write_file", R"({"path":")" + path.string() + R"(","content":")" + content + "\"}"));
  };
  // Lists the whole directory so that a leftover temporary file would show up. The names are
  // sorted because directory iteration has no defined order.
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  // A file-size limit stands in for a full disk: the write stops part way.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, to 1 MiB. The hard limit stays, so the process may raise the
  // soft one back afterwards.
  small.rlim_cur = 1 << 20;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // 2 MiB of content runs into the 1 MiB limit half-way. The limit holds for the whole process, so
  // the answer is kept in a variable and checked only after limit and signal handler are restored.
  const auto answer = write(file, std::string(2 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(answer, "error: File too large (os error 27)");
  EXPECT_EQ(read_file(file), "the earlier export");
  // Exactly the file and the link remain, so the failed attempt cleaned up after itself.
  EXPECT_EQ(entries(), (std::vector<std::string>{"export.json", "latest.json"}));

  // A replaced file keeps its permissions, and a link keeps pointing at the file it named.
  EXPECT_EQ(write(link, "[]"), "null");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(file), "[]");
  // The mask keeps the nine read, write and execute bits, which must still be the 0600 set at the
  // start.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(entries(), (std::vector<std::string>{"export.json", "latest.json"}));
}

TEST(AppInfoCommand, ReportsTheBuild) {
  CommandFixture f(/*seeded=*/false);
  // The unknown argument is ignored, and a second call gives the same text as the first.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(answer_text(f.call("get_app_info", R"({"ignored":true})")),
              R"({"version":"0.2.0","osType":"linux","osVersion":"x86_64"})");
  }
}

TEST(ClaudeCommands, AnswerThroughTheDispatcher) {
  testing::FakePrograms programs;
  // The command looks for claude on the search path of the fake programs, which has none at first,
  // so a real installation cannot influence the result.
  CommandFixture f(/*seeded=*/false, {.claude = {.search_path = programs.search_path()}});
  EXPECT_EQ(answer_text(f.call("check_claude_mcp")), R"("cli_not_found")");
  EXPECT_EQ(answer_text(f.call("register_claude_mcp")),
            "error: Claude CLI not found: No such file or directory (os error 2)");
  // The script fails silently when its second argument is get, and otherwise prints a padded
  // message to stderr. A failing check means not registered, while a failing registration answers
  // the stderr text with the surrounding spaces removed.
  programs.add("claude",
               R"(if [ "$2" = get ]; then exit 1; fi; echo "  Server brevane already exists  " >&2; exit 1)");
  EXPECT_EQ(answer_text(f.call("check_claude_mcp")), R"("not_registered")");
  EXPECT_EQ(answer_text(f.call("register_claude_mcp")), "error: Server brevane already exists");
  // Adding the same name again replaces the script. Exit status 0 now means success for both
  // commands, and the printed word does not appear in the answers.
  programs.add("claude", "echo done; exit 0");
  EXPECT_EQ(answer_text(f.call("check_claude_mcp")), R"("registered")");
  EXPECT_EQ(answer_text(f.call("register_claude_mcp")), "null");
}

// Flattens a menu into one line that a case can compare, for example "ctx-a:A | ---". Disabled
// items and items with an accelerator get a suffix. An entry of another kind becomes "?", so it
// fails the comparison instead of going unnoticed, and an empty menu gives an empty string.
std::string menu_text(const shell::Menu& menu) {
  std::string out;
  for (const auto& entry : menu.entries) {
    if (!out.empty()) out += " | ";
    if (std::holds_alternative<shell::Separator>(entry)) {
      out += "---";
    } else if (const auto* item = std::get_if<shell::MenuItem>(&entry)) {
      out += item->id + ":" + item->text + (item->enabled ? "" : " (disabled)") +
             (item->accelerator ? " (key)" : "");
    } else {
      out += "?";
    }
  }
  return out;
}

TEST(ContextMenuCommand, BuildsTheMenuFromTheDefinitionsAndPopsItUp) {
  struct Case {
    const char* args;
    const char* answer;
    const char* menu;  // nullptr: no popup
  };
  // An item may be an object or an array in the order id, label, disabled, isSeparator.
  // ["ctx-d","D",true,false] gives a disabled item, and [null,null,null,true] a separator. An
  // array needs exactly four elements, while an object may leave keys out or carry unknown ones.
  // Items lacking an id or a label are dropped, yet the popup still opens, even with no entries. A
  // separator ignores its id and label. Arguments of the wrong type refuse the call before any
  // popup.
  for (
      const auto& c : {
          Case{R"({"items":[],"x":10,"y":20.5})", "null", ""},
          Case{R"({"items":[{"id":"ctx-copy"},{"label":"Copy"},{}],"x":0,"y":0})", "null", ""},
          Case{
              R"({"items":[{"id":"ctx-a","label":"A","disabled":false},{"id":"ctx-b","label":"B","disabled":null},)"
              R"({"id":"ctx-c","label":"C","disabled":true,"extra":5},{"isSeparator":true,"id":"ctx-s","label":"S"},)"
              R"(["ctx-d","D",true,false],[null,null,null,true]],"x":1,"y":2})",
              "null", "ctx-a:A | ctx-b:B | ctx-c:C (disabled) | --- | ctx-d:D (disabled) | ---"},
          Case{R"({"items":[["ctx-d","D",false]],"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid length 3, expected struct "
               "ContextMenuItemDef with 4 elements",
               nullptr},
          Case{R"({"items":[["ctx-d","D",false,false,1]],"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid length 5, expected fewer "
               "elements in array",
               nullptr},
          Case{R"({"items":[{"id":"ctx-a","label":5}],"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid type: integer `5`, "
               "expected a "
               "string",
               nullptr},
          Case{R"({"items":[{"id":"ctx-a","label":"A","isSeparator":"no"}],"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid type: string \"no\", "
               "expected a "
               "boolean",
               nullptr},
          Case{R"({"items":[null],"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid type: null, expected "
               "struct "
               "ContextMenuItemDef",
               nullptr},
          Case{R"({"items":["ctx-a"],"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid type: string \"ctx-a\", "
               "expected struct ContextMenuItemDef",
               nullptr},
          Case{R"({"items":{},"x":1,"y":2})",
               "error: invalid args `items` for command `show_context_menu`: invalid type: map, expected a "
               "sequence",
               nullptr},
          Case{R"({"items":[],"x":"1","y":2})",
               "error: invalid args `x` for command `show_context_menu`: invalid type: string \"1\", expected "
               "f64",
               nullptr},
          Case{R"({"items":[],"x":1})",
               "error: invalid args `y` for command `show_context_menu`: command show_context_menu missing "
               "required "
               "key y",
               nullptr},
      }) {
    // A new fixture for each case keeps the popups of earlier cases out of the count.
    CommandFixture f(/*seeded=*/false);
    EXPECT_EQ(answer_text(f.call("show_context_menu", c.args)), c.answer) << c.args;
    const auto popups = f.shell.popups();
    if (c.menu == nullptr) {
      EXPECT_TRUE(popups.empty()) << c.args;
      continue;
    }
    // The assertion stops the test before popups[0] would be read from an empty list.
    ASSERT_EQ(popups.size(), 1u) << c.args;
    EXPECT_EQ(popups[0].label, "main");
    EXPECT_EQ(menu_text(popups[0].menu), c.menu) << c.args;
  }
}

TEST(ContextMenuCommand, PopsUpAtThePagePositionInTheCallingWindowOnly) {
  CommandFixture f(/*seeded=*/false);
  // Connects the shell's menu picks to the application's own router, so the click below takes the
  // route under test. The handler refers to f, which lives until the test ends.
  f.shell.on_menu_pick([&](const shell::MenuPick& pick) { app::route_menu_click(f.shell, pick); });
  EXPECT_EQ(answer_text(f.call("show_context_menu",
                               R"({"items":[{"id":"ctx-copy","label":"Copy"}],"x":12.5,"y":40})", "settings")),
            "null");
  const auto popups = f.shell.popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].label, "settings");
  // Fractions of a page position survive; 12.5 is not rounded.
  EXPECT_EQ(popups[0].x, 12.5);
  EXPECT_EQ(popups[0].y, 40.0);

  // The pick reaches the window that opened the menu, and no other.
  f.shell.click("ctx-copy", shell::MenuSource::popup, "settings");
  const auto emitted = f.shell.emitted();
  ASSERT_EQ(emitted.size(), 1u);
  // The payload is JSON text, so the id carries its quotation marks.
  EXPECT_EQ(emitted[0], (shell::HeadlessShell::Emitted{"settings", "context-menu-action", R"("ctx-copy")"}));
}

TEST(ContextMenuCommand, AnswersTheShellsPopupError) {
  CommandFixture f(/*seeded=*/false);
  // The shell's message becomes the answer unchanged. The failure stays in force for the second
  // call, which comes from a different window label.
  f.shell.fail(shell::HeadlessShell::Op::popup, "no display");
  EXPECT_EQ(answer_text(f.call("show_context_menu", R"({"items":[],"x":1,"y":2})")), "error: no display");
  EXPECT_EQ(answer_text(f.call("show_context_menu", R"({"items":[],"x":1,"y":2})", "gone")),
            "error: no display");
}

}  // namespace
}  // namespace brevane::commands
