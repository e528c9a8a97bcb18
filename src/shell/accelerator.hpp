#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevane::shell {

// Turns a menu accelerator in the shell's syntax ("CmdOrCtrl+Shift+N", "CmdOrCtrl+,", "CmdOrCtrl+Up") into
// GTK's accelerator text ("<Control><Shift>n"); nothing for a text that names no key or an unknown modifier.
[[nodiscard]] std::optional<std::string> gtk_accelerator(std::string_view accelerator);

}  // namespace brevane::shell
