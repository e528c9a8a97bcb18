#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace brevane::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct SaveDialogOptions {
  std::string title;
  std::string default_path;  // a file name, or a path whose folder the dialog opens in
  std::vector<FileFilter> filters;
};

// The native save dialog, modal to `parent`, asking before it overwrites; `done` gets the chosen path,
// or nothing when the user cancels.
void show_save_dialog(GtkWindow* parent, const SaveDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done);

struct ConfirmDialogOptions {
  std::string message;
  std::string title;
  std::string ok_label = "OK";
  std::string cancel_label = "Cancel";
  enum class Kind { info, warning, error } kind = Kind::info;
};

// A modal question with two buttons; `done` gets whether the user said yes. The message is shown as
// plain text, never used as a format.
void show_confirm_dialog(GtkWindow* parent, const ConfirmDialogOptions& options,
                         std::function<void(bool)> done);

}  // namespace brevane::shell
