/*
 * Decides which windows may call a shell operation and which URLs the opener accepts, from fixed
 * tables of patterns. check_operation finds the operation in kGrants and then tests the window's
 * label; opener_allows tests the URL against its scope. Both use matches_any and glob_match, so
 * labels and URLs follow one matching rule.
 */
#include "config/permissions.hpp"

#include <array>

#include <fmt/format.h>

#include "utils/command_not_found.hpp"

namespace brevane::config {
namespace {

constexpr std::array<std::string_view, 4> kAllWindows = {"inspector-*", "main", "settings", "window-*"};
// The page draws its own window buttons in main windows, so only those may minimise, maximise and close.
constexpr std::array<std::string_view, 2> kMainWindows = {"main", "window-*"};

struct Grant {
  std::string_view operation;
  std::span<const std::string_view> windows;  // empty: known to the shell, granted to no window
};

// One grant a line (clang-format would lay a list this long out in columns).
// clang-format off
constexpr std::array<Grant, 21> kGrants = {{
    {ops::kEventEmit, kAllWindows},
    {ops::kWindowFind, kAllWindows},
    {ops::kWindowCreate, kAllWindows},
    {ops::kWindowFocus, kAllWindows},
    {ops::kWindowStartDragging, kAllWindows},
    {ops::kWindowToggleMaximize, kAllWindows},
    {ops::kWindowIsMaximized, kAllWindows},
    {ops::kWindowMinimize, kMainWindows},
    {ops::kWindowMaximize, kMainWindows},
    {ops::kWindowUnmaximize, kMainWindows},
    {ops::kWindowClose, kMainWindows},
    {ops::kWindowSetTheme, kAllWindows},
    {ops::kDialogSave, kAllWindows},
    {ops::kDialogConfirm, kAllWindows},
    {ops::kOpenerOpenUrl, kAllWindows},
    {ops::kOsInfo, {}},
    {ops::kUpdaterCheck, kAllWindows},
    {ops::kUpdaterDownload, kAllWindows},
    {ops::kUpdaterInstall, kAllWindows},
    {ops::kUpdaterDownloadAndInstall, kAllWindows},
    {ops::kResourcesClose, kAllWindows},
}};
// clang-format on

constexpr std::array<std::string_view, 4> kOpenerScope = {"mailto:*", "tel:*", "http://*", "https://*"};

// An empty list matches nothing, which is how an operation with no windows is refused.
bool matches_any(std::span<const std::string_view> patterns, std::string_view text) {
  for (auto p : patterns)
    if (glob_match(p, text)) return true;
  return false;
}

}  // namespace

bool is_shell_operation(std::string_view name) {
  return name.starts_with(ops::kPrefix);
}

bool glob_match(std::string_view pattern, std::string_view text) {
  auto star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == text;
  auto head = pattern.substr(0, star);
  if (!text.starts_with(head)) return false;
  auto rest = pattern.substr(star + 1);
  text.remove_prefix(head.size());
  // Tries the star at each length, from no text up to the whole remainder, hence <=. For
  // "window-*" and "window-3" the rest is empty and matches once the star has taken "3".
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (glob_match(rest, text.substr(i))) return true;
  return false;
}

std::span<const std::string_view> capability_windows() {
  return kAllWindows;
}

Status check_operation(std::string_view label, std::string_view operation) {
  const Grant* grant = nullptr;
  for (const auto& g : kGrants)
    if (g.operation == operation) grant = &g;
  // An unlisted name is reported as an unknown command, while a listed one such as kOsInfo gets
  // the "not allowed" error below.
  if (grant == nullptr) return utils::command_not_found(operation);
  // The label must pass both lists, so adding a new label to a grant alone has no effect.
  if (!matches_any(kAllWindows, label) || !matches_any(grant->windows, label))
    return make_error(ErrorKind::invalid, fmt::format("{} not allowed on window {}", operation, label));
  return {};
}

bool opener_allows(std::string_view url) {
  return matches_any(kOpenerScope, url);
}

}  // namespace brevane::config
