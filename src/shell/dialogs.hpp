#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "models/shell_args.hpp"

namespace brevane::shell {

using models::FileFilter;
using models::SaveDialogOptions;

// The native save dialog, modal to `parent`, asking before it overwrites; `done` gets the chosen path,
// or nothing when the user cancels.
void show_save_dialog(GtkWindow* parent, const SaveDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done);

using models::ConfirmDialogOptions;

// A modal question with two buttons; `done` gets whether the user said yes. The message is shown as
// plain text, never used as a format.
void show_confirm_dialog(GtkWindow* parent, const ConfirmDialogOptions& options,
                         std::function<void(bool)> done);

}  // namespace brevane::shell
