/*
 * Shows GTK's save chooser and a two-button question without blocking: each show function returns
 * at once and the answer arrives later through a callback. The callback is moved to the heap and
 * handed to the "response" signal as its data. The response handler takes it back, lets go of the
 * dialog, and only then calls it, so the callback may open another dialog or do lengthy work.
 */
#include "shell/dialogs.hpp"

#include <memory>

namespace brevane::shell {
namespace {

using SaveDone = std::function<void(std::optional<std::string>)>;
using ConfirmDone = std::function<void(bool)>;

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back ownership of the callback made in show_save_dialog, so it is freed when this
  // handler returns; a second response on the same dialog would use freed memory.
  std::unique_ptr<SaveDone> done(static_cast<SaveDone*>(data));
  std::optional<std::string> path;
  {
    // The reference made with the dialog, released before the answer goes out.
    g_autoptr(GtkNativeDialog) owned = dialog;
    if (response == GTK_RESPONSE_ACCEPT) {
      g_autofree char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      // A choice without a local filename gives null, so `path` stays empty and the caller sees
      // the same answer as for a cancel.
      if (file != nullptr) path = file;
    }
  }
  (*done)(std::move(path));
}

void on_confirm_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<ConfirmDone> done(static_cast<ConfirmDone*>(data));
  // Any response but OK counts as no, including closing the dialog from its title bar.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  (*done)(response == GTK_RESPONSE_OK);
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const SaveDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(options.title.empty() ? "Save File" : options.title.c_str(), parent,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!options.default_path.empty()) {
    g_autofree char* base = g_path_get_basename(options.default_path.c_str());
    // "/home/u/log.json" opens the folder /home/u with the name log.json filled in; a relative
    // "out/log.json" fills in log.json only, and the chooser picks the folder.
    if (g_path_is_absolute(options.default_path.c_str())) {
      g_autofree char* folder = g_path_get_dirname(options.default_path.c_str());
      gtk_file_chooser_set_current_folder(chooser, folder);
    }
    gtk_file_chooser_set_current_name(chooser, base);
  }
  for (const auto& f : options.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    // Extensions come without a dot: "json" becomes the pattern "*.json".
    for (const auto& ext : f.extensions)
      gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), new SaveDone(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void show_confirm_dialog(GtkWindow* parent, const ConfirmDialogOptions& options,
                         std::function<void(bool)> done) {
  using Kind = ConfirmDialogOptions::Kind;
  const GtkMessageType type = options.kind == Kind::error     ? GTK_MESSAGE_ERROR
                              : options.kind == Kind::warning ? GTK_MESSAGE_WARNING
                                                              : GTK_MESSAGE_QUESTION;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_NONE, "%s", options.message.c_str());
  if (!options.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), options.cancel_label.c_str(), GTK_RESPONSE_CANCEL,
                         options.ok_label.c_str(), GTK_RESPONSE_OK, nullptr);
  // Enter therefore answers yes.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  g_signal_connect(dialog, "response", G_CALLBACK(on_confirm_response), new ConfirmDone(std::move(done)));
  gtk_widget_show(dialog);
}

}  // namespace brevane::shell
