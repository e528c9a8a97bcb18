#pragma once

#include <optional>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::shell {

// The theme a page asks the shell to draw its own parts (menu bar, dialogs, title bars) in.
enum class ThemeChoice { light, dark, system };

// The page's choice: "light", "dark", or none (null or absent) to follow the system's own setting.
[[nodiscard]] Result<ThemeChoice> theme_choice(std::optional<std::string_view> text);

// GTK keeps one dark-variant setting for the screen, so the choice holds for every window. Following the
// system undoes our own setting rather than writing the system's value, which would stop GTK from
// following a later change of it. Fails without a display.
Status apply_theme(ThemeChoice choice);

}  // namespace brevane::shell
