#pragma once

#include <span>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::config {

// Shell operations a page can invoke, by the name it sends; no desktop command has a name with this prefix.
namespace ops {
inline constexpr std::string_view kPrefix = "shell:";
inline constexpr std::string_view kEventEmit = "shell:event.emit";
inline constexpr std::string_view kWindowFind = "shell:window.find";
inline constexpr std::string_view kWindowCreate = "shell:window.create";
inline constexpr std::string_view kWindowFocus = "shell:window.focus";
inline constexpr std::string_view kWindowStartDragging = "shell:window.start_dragging";
inline constexpr std::string_view kWindowToggleMaximize = "shell:window.toggle_maximize";
inline constexpr std::string_view kWindowIsMaximized = "shell:window.is_maximized";
inline constexpr std::string_view kWindowMinimize = "shell:window.minimize";
inline constexpr std::string_view kWindowMaximize = "shell:window.maximize";
inline constexpr std::string_view kWindowUnmaximize = "shell:window.unmaximize";
inline constexpr std::string_view kWindowClose = "shell:window.close";
inline constexpr std::string_view kWindowSetTheme = "shell:window.set_theme";
inline constexpr std::string_view kDialogSave = "shell:dialog.save";
inline constexpr std::string_view kDialogConfirm = "shell:dialog.confirm";
inline constexpr std::string_view kOpenerOpenUrl = "shell:opener.open_url";
inline constexpr std::string_view kOsInfo = "shell:os.info";
inline constexpr std::string_view kUpdaterCheck = "shell:updater.check";
inline constexpr std::string_view kUpdaterDownload = "shell:updater.download";
inline constexpr std::string_view kUpdaterInstall = "shell:updater.install";
inline constexpr std::string_view kUpdaterDownloadAndInstall = "shell:updater.download_and_install";
inline constexpr std::string_view kResourcesClose = "shell:resources.close";
}  // namespace ops

[[nodiscard]] bool is_shell_operation(std::string_view name);

// Whether `text` matches `pattern`, where "*" stands for any text (the empty text included).
[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text);

// The window labels that the capability covers.
[[nodiscard]] std::span<const std::string_view> capability_windows();

// Whether the window with this label may call the shell operation; the error text says why not.
[[nodiscard]] Status check_operation(std::string_view label, std::string_view operation);

// Whether the URL opener may open this URL (mailto:, tel:, http:, https: only).
[[nodiscard]] bool opener_allows(std::string_view url);

}  // namespace brevane::config
