/*
 * Shows a tray icon by writing its PNG into a folder and pointing an AppIndicator at that folder
 * and the icon's name. The first set() makes the folder and the indicator; later calls keep both,
 * write the icon again and attach the menu they are given. The indicator's connection signal
 * updates the flag that visible() reads.
 */
#include "shell/tray.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

#include "utils/file_write.hpp"

namespace brevane::shell {
namespace {

constexpr const char* kIconName = "brevane-tray";

}  // namespace

Tray::~Tray() {
  // The indicator is released before the file it takes its icon from. The file must go before the
  // folder, since g_rmdir removes only an empty one.
  indicator_.reset();
  if (!folder_.empty()) {
    std::string file = folder_ + "/" + kIconName + ".png";
    g_remove(file.c_str());
    g_rmdir(folder_.c_str());
  }
}

void Tray::on_connection_changed(GObject*, gboolean connected, gpointer self) {
  static_cast<Tray*>(self)->connected_ = connected != FALSE;
}

Status Tray::set(std::string_view id, std::string_view png, GtkWidget* menu) {
  if (folder_.empty()) {
    // g_mkdtemp_full replaces the X's in place, so afterwards the pattern holds the real path.
    // folder_ is set only on success, so a failed call leaves the next one to try again.
    std::string pattern = std::string(g_get_user_runtime_dir()) + "/brevane-tray-XXXXXX";
    if (g_mkdtemp_full(pattern.data(), 0700) == nullptr)
      return make_error(ErrorKind::io, fmt::format("cannot create {}: {}", pattern, std::strerror(errno)));
    folder_ = pattern;
  }
  std::string file = folder_ + "/" + kIconName + ".png";
  // Written close-on-exec (an ofstream's descriptor is not), as every file the program opens.
  if (auto written = utils::write_whole_file(file, png); !written.ok())
    return make_error(ErrorKind::io, fmt::format("cannot write {}: {}", file, written.error().text));
  // The id counts only when the indicator is made; later calls ignore it.
  if (!indicator_) {
    std::string id_text(id);
    AppIndicator* indicator = app_indicator_new_with_path(
        id_text.c_str(), kIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder_.c_str());
    if (indicator == nullptr) return make_error(ErrorKind::internal, "cannot create the tray icon");
    indicator_.reset(G_OBJECT(indicator));
    // The handler gets a bare pointer to this Tray, which must therefore keep its address.
    g_signal_connect(indicator_.get(), APP_INDICATOR_SIGNAL_CONNECTION_CHANGED,
                     G_CALLBACK(on_connection_changed), this);
  }
  auto* indicator = APP_INDICATOR(indicator_.get());
  app_indicator_set_icon_full(indicator, kIconName, "");
  gtk_widget_show_all(menu);
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  return {};
}

}  // namespace brevane::shell
