/*
 * Turns the JSON arguments of shell operations into option structs and words the errors for bad
 * ones. Each reader takes its values one after another, stops at the first that fails and fills in
 * a default for an optional one that is absent. The text helpers and the two error overrides are
 * shared, so a missing window label, filter name or confirm message is reported in the same form.
 * Window labels and paths get a further check, while sizes out of range fall back without an
 * error.
 */
#include "models/shell_args.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace brevane::models {
namespace {

using nlohmann::json;

Error invalid_args(std::string text) {
  return make_error(ErrorKind::invalid, std::move(text));
}

// Plain range tests do not depend on the locale, and they refuse every byte of a non-ASCII UTF-8
// character.
bool allowed_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '/' || c == ':';
}

// Larger sizes than this are no window size a page means; they take the default.
constexpr double kMaxWindowSize = 100000;

}  // namespace

// The underlying reason is dropped; the text names just the key and what was expected.
Error ShellArgs::invalid(std::string_view key, Error /*reason*/, std::string_view expected) const {
  return invalid_args(fmt::format("invalid args `{}`: expected {}", key, expected));
}

Error ShellArgs::missing(std::string_view key, std::string_view expected) const {
  return invalid_args(fmt::format("invalid args `{}`: missing {}", key, expected));
}

Result<std::string> ShellArgs::required_text(std::string_view key) const {
  // A value of the wrong type fails here, before the test for a missing one.
  BREVANE_TRY_ASSIGN(auto value, opt_text(key));
  if (!value) return missing(key, json_read::expected::kString);
  return std::move(*value);
}

bool is_plain_name(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!allowed_char(c)) return false;
  return true;
}

Result<WindowOptions> read_window_options(const ShellArgs& args) {
  WindowOptions o;
  BREVANE_TRY_ASSIGN(o.label, args.required_text("label"));
  if (!is_plain_name(o.label)) return invalid_args(fmt::format("invalid window label {}", o.label));
  BREVANE_TRY_ASSIGN(auto path, args.opt_text("path"));
  // Only an absent path becomes "/". An empty text is kept and fails the next check, as does
  // "//host/page", which a browser would resolve to another host.
  o.path = path.value_or("/");
  // Windows show pages of our origin only: a path, never an address.
  if (!o.path.starts_with("/") || o.path.starts_with("//"))
    return invalid_args(fmt::format("invalid window path {}", o.path));
  BREVANE_TRY_ASSIGN(auto title, args.opt_text("title"));
  o.title = title.value_or("");
  BREVANE_TRY_ASSIGN(auto width, args.opt_number("width"));
  BREVANE_TRY_ASSIGN(auto height, args.opt_number("height"));
  BREVANE_TRY_ASSIGN(auto min_width, args.opt_number("minWidth"));
  BREVANE_TRY_ASSIGN(auto min_height, args.opt_number("minHeight"));
  // The range is tested before the cast, because converting a double that does not fit an int is
  // undefined. Fractions are cut off: 640.9 gives 640, 0 is kept, and -1 or 100001 gives the
  // fallback.
  auto size = [](std::optional<double> v, int fallback) {
    return v && *v >= 0 && *v <= kMaxWindowSize ? static_cast<int>(*v) : fallback;
  };
  // The fallbacks come from the struct's own initialisers, so 800 by 600 is written in one place.
  const WindowOptions defaults;
  o.width = size(width, defaults.width);
  o.height = size(height, defaults.height);
  o.min_width = size(min_width, defaults.min_width);
  o.min_height = size(min_height, defaults.min_height);
  BREVANE_TRY_ASSIGN(auto decorations, args.opt_boolean("decorations"));
  o.decorations = decorations.value_or(true);
  BREVANE_TRY_ASSIGN(auto style, args.opt_text("titleBarStyle"));
  BREVANE_TRY_ASSIGN(auto hidden_title, args.opt_boolean("hiddenTitle"));
  // Either setting is enough: the overlay style or a hidden title.
  o.page_draws_title_bar = style.value_or("visible") == "overlay" || hidden_title.value_or(false);
  return o;
}

Result<SaveDialogOptions> read_save_options(const ShellArgs& args) {
  SaveDialogOptions o;
  BREVANE_TRY_ASSIGN(auto title, args.opt_text("title"));
  o.title = title.value_or("");
  BREVANE_TRY_ASSIGN(auto path, args.opt_text("defaultPath"));
  o.default_path = path.value_or("");
  const json* filters = args.find("filters");
  // Absent and null both mean no filters. Once a filter is given, its name and its extensions
  // array are required, though the array may be empty.
  if (filters != nullptr && !filters->is_null()) {
    if (!filters->is_array()) return invalid_args("invalid args `filters`: expected an array");
    for (const auto& f : *filters) {
      if (!f.is_object()) return invalid_args("invalid args `filters`: expected objects");
      FileFilter filter;
      // Wrapping the filter object gives its name the same checks and error wording as a top-level
      // argument.
      BREVANE_TRY_ASSIGN(filter.name, ShellArgs(f).required_text("name"));
      auto exts = f.find("extensions");
      if (exts == f.end() || !exts->is_array())
        return invalid_args("invalid args `extensions`: expected an array");
      for (const auto& e : *exts) {
        if (!e.is_string()) return invalid_args("invalid args `extensions`: expected strings");
        filter.extensions.push_back(e.get<std::string>());
      }
      o.filters.push_back(std::move(filter));
    }
  }
  return o;
}

Result<ConfirmDialogOptions> read_confirm_options(const ShellArgs& args) {
  ConfirmDialogOptions o;
  BREVANE_TRY_ASSIGN(o.message, args.required_text("message"));
  BREVANE_TRY_ASSIGN(auto title, args.opt_text("title"));
  o.title = title.value_or("");
  BREVANE_TRY_ASSIGN(auto ok, args.opt_text("okLabel"));
  o.ok_label = ok.value_or("OK");
  BREVANE_TRY_ASSIGN(auto cancel, args.opt_text("cancelLabel"));
  o.cancel_label = cancel.value_or("Cancel");
  BREVANE_TRY_ASSIGN(auto kind, args.opt_text("kind"));
  // An absent kind equals neither text, and an unknown one is not refused; both keep `info`.
  if (kind == "warning") o.kind = ConfirmDialogOptions::Kind::warning;
  if (kind == "error") o.kind = ConfirmDialogOptions::Kind::error;
  return o;
}

}  // namespace brevane::models
