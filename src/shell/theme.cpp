/*
 * Parses the theme a page names and puts it into GTK's settings for the default screen, with an
 * error for other names or a missing display.
 */
#include "shell/theme.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>

namespace brevane::shell {
namespace {

constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

}  // namespace

Result<ThemeChoice> theme_choice(std::optional<std::string_view> text) {
  // No text means following the system. The comparisons below are exact, so "Dark" or an empty
  // text is an error and not a fallback.
  if (!text) return ThemeChoice::system;
  if (*text == "light") return ThemeChoice::light;
  if (*text == "dark") return ThemeChoice::dark;
  return make_error(
      ErrorKind::invalid,
      fmt::format("invalid args `theme`: expected \"light\", \"dark\" or null, got \"{}\"", *text));
}

Status apply_theme(ThemeChoice choice) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return make_error(ErrorKind::invalid, "no display to set the theme on");
  if (choice == ThemeChoice::system)
    gtk_settings_reset_property(settings, kPreferDark);
  else
    g_object_set(settings, kPreferDark, choice == ThemeChoice::dark ? TRUE : FALSE, nullptr);
  return {};
}

}  // namespace brevane::shell
