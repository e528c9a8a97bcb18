/*
 * Checks the rules that decide what a window may ask of the shell and which URLs may be opened.
 * Glob matching is tested alone first; then check_operation runs over a grid of window labels and
 * operations, and its two refusal texts are compared in full. The last tests cover the prefix that
 * marks a shell operation and the URL schemes the opener accepts. The tests share no state, so
 * their order does not matter.
 */
#include "config/permissions.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brevane::config {
namespace {

TEST(GlobMatch, StarStandsForAnyText) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The star may stand for nothing, so window-* takes "window-" but not "window", which lacks the
  // hyphen. The pattern has to cover the whole text: a*c refuses abcd because of the d left over.
  for (auto [pattern, text, match] :
       {Case{"main", "main", true}, Case{"main", "main2", false}, Case{"window-*", "window-", true},
        Case{"window-*", "window-1712", true}, Case{"window-*", "xwindow-1", false},
        Case{"window-*", "window", false}, Case{"inspector-*", "inspector-42", true}, Case{"*", "", true},
        Case{"a*c", "abbc", true}, Case{"a*c", "abcd", false}})
    EXPECT_EQ(glob_match(pattern, text), match) << pattern << " ~ " << text;
}

// A table of window labels against operations: "+" allowed, "-" refused.
TEST(CheckOperation, FollowsThePermissionSetOfTheLabel) {
  // The last two labels are refused in every row; Main shows that case counts.
  const std::vector<std::string_view> labels = {"main",        "window-1712", "settings",
                                                "inspector-9", "other",       "Main"};
  struct Row {
    std::string_view operation;
    const char* expected;  // one character per label above
  };
  // One operation a line (clang-format would lay a list this long out in columns).
  // clang-format off
  const std::vector<Row> rows = {
      {ops::kEventEmit, "++++--"},
      {ops::kWindowFind, "++++--"},
      {ops::kWindowCreate, "++++--"},
      {ops::kWindowFocus, "++++--"},
      {ops::kWindowStartDragging, "++++--"},
      {ops::kWindowToggleMaximize, "++++--"},
      {ops::kWindowIsMaximized, "++++--"},
      {ops::kWindowMinimize, "++----"},
      {ops::kWindowMaximize, "++----"},
      {ops::kWindowUnmaximize, "++----"},
      {ops::kWindowClose, "++----"},
      {ops::kWindowSetTheme, "++++--"},
      {ops::kDialogSave, "++++--"},
      {ops::kDialogConfirm, "++++--"},
      {ops::kOpenerOpenUrl, "++++--"},
      {ops::kOsInfo, "------"},
      {ops::kUpdaterCheck, "++++--"},
      {ops::kUpdaterDownload, "++++--"},
      {ops::kUpdaterInstall, "++++--"},
      {ops::kUpdaterDownloadAndInstall, "++++--"},
      {ops::kResourcesClose, "++++--"},
  };
  // clang-format on
  for (const auto& row : rows) {
    // The index runs over labels and the expected string alike, so a row needs six characters.
    for (std::size_t i = 0; i < labels.size(); ++i) {
      auto status = check_operation(labels[i], row.operation);
      EXPECT_EQ(status.ok(), row.expected[i] == '+') << row.operation << " on " << labels[i];
    }
  }
}

TEST(CheckOperation, NamesTheRefusal) {
  auto refused = check_operation("settings", ops::kWindowClose);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text, "shell:window.close not allowed on window settings");
  // An operation that does not exist is reported as not found, not as a missing permission,
  // although its name has the shell prefix.
  auto unknown = check_operation("main", "shell:window.set_title");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().text, "Command shell:window.set_title not found");
}

TEST(IsShellOperation, OnlyThePrefixedNames) {
  EXPECT_TRUE(is_shell_operation("shell:window.create"));
  EXPECT_FALSE(is_shell_operation("get_logs"));
  // Without the colon the prefix is incomplete.
  EXPECT_FALSE(is_shell_operation("shellwindow"));
}

TEST(OpenerScope, OpensOnlyMailTelAndWebUrls) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched from the first character, so a leading blank refuses an otherwise good
  // URL, and https:/ with a single slash is refused too.
  for (auto [url, allowed] :
       {Case{"https://brevane-app.github.io/brevane/docs", true},
        Case{"http://localhost:17655/api/projects", true}, Case{"mailto:dev@example.com", true},
        Case{"tel:+4912345", true}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
        Case{"ftp://example.com/", false}, Case{"brevane://localhost/index.html", false},
        Case{"https:/example.com", false}, Case{"", false}, Case{" https://example.com", false},
        Case{"smb://host/share", false}})
    EXPECT_EQ(opener_allows(url), allowed) << url;
}

}  // namespace
}  // namespace brevane::config
