/*
 * Turns a menu description into GTK widgets by recursion: fill walks a list of entries, make_entry
 * builds one widget for each, and a submenu calls fill again for its own list. Activating an entry
 * leads back to the MenuActions given by the caller, which the entries share. Nothing is shown
 * here, and the returned widget carries a floating reference for its new owner to take.
 */
#include "shell/gtk_menu.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "shell/accelerator.hpp"

namespace brevane::shell {
namespace {

struct PredefinedLook {
  Predefined item;
  const char* label;
  const char* accelerator;  // GTK syntax, or nullptr
};

// Cut, copy, paste, select all and undo get no accelerator: the page must keep those keys.
constexpr std::array<PredefinedLook, 11> kPredefined = {{
    {Predefined::quit, "Quit", "<Control>q"},
    {Predefined::close_window, "Close Window", "<Control>w"},
    {Predefined::full_screen, "Toggle Full Screen", "F11"},
    {Predefined::minimize, "Minimize", "<Control>m"},
    {Predefined::maximize, "Maximize", nullptr},
    {Predefined::undo, "Undo", nullptr},
    {Predefined::redo, "Redo", nullptr},
    {Predefined::cut, "Cut", nullptr},
    {Predefined::copy, "Copy", nullptr},
    {Predefined::paste, "Paste", nullptr},
    {Predefined::select_all, "Select All", nullptr},
}};

// What an item's "activate" handler needs, since a plain function pointer cannot capture. Each
// widget's signal connection owns one block and deletes it when the connection goes away; the
// shared pointer keeps the actions alive until the last such entry is gone.
struct ItemData {
  std::string id;
  std::shared_ptr<const MenuActions> actions;
};

struct PredefinedData {
  Predefined item;
  std::shared_ptr<const MenuActions> actions;
};

// Does nothing without a group, which is how the tray and popup menus come to have no shortcuts.
// "<Control>q" parses to the key q with the Control modifier; text that GTK cannot parse leaves
// the key 0, and the entry then stays usable without a shortcut.
void add_accelerator(GtkWidget* item, GtkAccelGroup* group, const char* gtk_text) {
  if (group == nullptr || gtk_text == nullptr) return;
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(gtk_text, &key, &mods);
  if (key != 0) gtk_widget_add_accelerator(item, "activate", group, key, mods, GTK_ACCEL_VISIBLE);
}

// Declared ahead because make_entry and fill call each other.
void fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, GtkAccelGroup* group,
          const std::shared_ptr<const MenuActions>& actions);

GtkWidget* make_entry(const MenuEntry& entry, GtkAccelGroup* group,
                      const std::shared_ptr<const MenuActions>& actions) {
  if (const auto* item = std::get_if<MenuItem>(&entry)) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item->text.c_str());
    gtk_widget_set_sensitive(widget, item->enabled);
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* d = static_cast<ItemData*>(data);
          // Either action may be left empty; activating the entry then does nothing.
          if (d->actions->item) d->actions->item(d->id);
        }),
        new ItemData{item->id, actions}, +[](gpointer data, GClosure*) { delete static_cast<ItemData*>(data); },
        GConnectFlags{});
    if (item->accelerator) {
      // An accelerator with no GTK form is skipped, and the entry is still built.
      if (auto gtk_text = gtk_accelerator(*item->accelerator))
        add_accelerator(widget, group, gtk_text->c_str());
    }
    return widget;
  }
  if (std::holds_alternative<Separator>(entry)) return gtk_separator_menu_item_new();
  if (const auto* predefined = std::get_if<Predefined>(&entry)) {
    const PredefinedLook* look = &kPredefined[0];
    for (const auto& p : kPredefined)
      if (p.item == *predefined) look = &p;
    GtkWidget* widget = gtk_menu_item_new_with_label(look->label);
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* d = static_cast<PredefinedData*>(data);
          if (d->actions->predefined) d->actions->predefined(d->item);
        }),
        new PredefinedData{*predefined, actions},
        +[](gpointer data, GClosure*) { delete static_cast<PredefinedData*>(data); }, GConnectFlags{});
    add_accelerator(widget, group, look->accelerator);
    return widget;
  }
  // The last remaining alternative: a new kind of entry needs its own branch above, or std::get
  // throws here. The submenu's own entry gets no handler, as activating it only opens the menu
  // below it.
  const auto& sub = std::get<Submenu>(entry);
  GtkWidget* widget = gtk_menu_item_new_with_label(sub.text.c_str());
  GtkWidget* menu = gtk_menu_new();
  if (group != nullptr) gtk_menu_set_accel_group(GTK_MENU(menu), group);
  // The same group and actions go down to every depth, so a nested item reports its id just as a
  // top-level one does.
  fill(GTK_MENU_SHELL(menu), sub.entries, group, actions);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), menu);
  return widget;
}

void fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, GtkAccelGroup* group,
          const std::shared_ptr<const MenuActions>& actions) {
  // Appending keeps the order of the description.
  for (const auto& entry : entries)
    gtk_menu_shell_append(shell, make_entry(entry, group, actions));
}

}  // namespace

GtkWidget* build_menu_bar(const Menu& menu, GtkAccelGroup* accel_group,
                          std::shared_ptr<const MenuActions> actions) {
  GtkWidget* bar = gtk_menu_bar_new();
  fill(GTK_MENU_SHELL(bar), menu.entries, accel_group, actions);
  return bar;
}

GtkWidget* build_menu(const Menu& menu, GtkAccelGroup* accel_group,
                      std::shared_ptr<const MenuActions> actions) {
  GtkWidget* widget = gtk_menu_new();
  if (accel_group != nullptr) gtk_menu_set_accel_group(GTK_MENU(widget), accel_group);
  fill(GTK_MENU_SHELL(widget), menu.entries, accel_group, actions);
  return widget;
}

}  // namespace brevane::shell
