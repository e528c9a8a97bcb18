#pragma once

#include <string>

#include "shell/desktop.hpp"

namespace brevane::shell {

class GtkShell;

// Runs one shell operation (a name beginning "shell:") asked for by the page of window `label`, after
// checking it against the window's permissions. `reply` gets the JSON answer or the error text.
void run_shell_operation(GtkShell& shell, const std::string& label, const std::string& name,
                         const std::string& args_json, CommandReply reply);

// Whether `label` may name a window the page creates: letters, digits and "-_/:".
[[nodiscard]] bool valid_label(std::string_view label);

// Whether `name` may name an event: letters, digits and "-_/:".
[[nodiscard]] bool valid_event_name(std::string_view name);

}  // namespace brevane::shell
