#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "models/json_args.hpp"
#include "utils/result.hpp"

namespace brevane::models {

// How a window is made; the page's requests and the configured `main` window both end up here.
struct WindowOptions {
  std::string label;
  std::string path = "/";  // page path on our origin, query included
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool decorations = true;
  bool page_draws_title_bar = false;  // empty GTK title bar: resize edges stay, the page draws the rest
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct SaveDialogOptions {
  std::string title;
  std::string default_path;  // a file name, or a path whose folder the dialog opens in
  std::vector<FileFilter> filters;
};

struct ConfirmDialogOptions {
  std::string message;
  std::string title;
  std::string ok_label = "OK";
  std::string cancel_label = "Cancel";
  enum class Kind { info, warning, error } kind = Kind::info;
};

// The arguments of one shell operation, with the shell's own wording of a failure.
class ShellArgs final : public JsonArgs {
 public:
  using JsonArgs::JsonArgs;

  [[nodiscard]] Error invalid(std::string_view key, Error reason, std::string_view expected) const override;
  [[nodiscard]] Error missing(std::string_view key, std::string_view expected) const override;
  // A text the operation needs; null counts as missing.
  [[nodiscard]] Result<std::string> required_text(std::string_view key) const;
};

// Letters, digits and "-_/:", at least one: what may name a window or an event.
[[nodiscard]] bool is_plain_name(std::string_view text);

// The page's window request: a plain label, a path on our origin (default "/"); a size outside 0..100000
// takes the default.
[[nodiscard]] Result<WindowOptions> read_window_options(const ShellArgs& args);
[[nodiscard]] Result<SaveDialogOptions> read_save_options(const ShellArgs& args);
[[nodiscard]] Result<ConfirmDialogOptions> read_confirm_options(const ShellArgs& args);

}  // namespace brevane::models
