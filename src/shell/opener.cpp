/*
 * Checks a URL against the opener's scope before anything is launched, then lets GIO start the
 * default handler with a cleaned environment. Refusals and launch failures come back as errors of
 * different kinds.
 */
#include "shell/opener.hpp"

#include <string>

#include <fmt/format.h>
#include <gio/gio.h>

#include "config/permissions.hpp"
#include "shell/script_engine.hpp"

namespace brevane::shell {

Status open_url(std::string_view url) {
  if (!config::opener_allows(url))
    return make_error(ErrorKind::invalid, fmt::format("URL not allowed by the opener's scope: {}", url));
  // GIO needs a terminated string, which a string_view does not promise.
  std::string text(url);
  g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
  leave_script_engine_options_out(context);
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(text.c_str(), context, &error))
    return make_error(ErrorKind::io, error != nullptr ? error->message : "cannot open URL");
  return {};
}

}  // namespace brevane::shell
