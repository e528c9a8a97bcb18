#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtk/gtk.h>

#include "shell/g_owned.hpp"
#include "shell/gtk_menu.hpp"
#include "utils/result.hpp"

namespace brevane::shell {

// The tray icon through Ayatana AppIndicator. The icon is written to a private folder under the user's
// runtime directory, since the indicator takes icons by file name.
class Tray {
 public:
  Tray() = default;
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  Status set(std::string_view id, std::string_view png, GtkWidget* menu);
  // Whether a StatusNotifier host shows the item.
  [[nodiscard]] bool visible() const { return connected_; }

 private:
  static void on_connection_changed(GObject*, gboolean connected, gpointer self);

  GOwned<GObject> indicator_;
  std::string folder_;
  bool connected_ = false;
};

}  // namespace brevane::shell
